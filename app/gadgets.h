/// The one-line views in the corners of the screen: the time, the free heap, the free disk space and the
/// bytes moved over the network. The application updates them while it idles.
#pragma once

#include "base/heap.h"
#include "platform/clock.h"
#include "ui/view.h"

#include <optional>
#include <string>

class TGadget : public TView {
public:
    using TView::TView;

    /// Reads the value again.
    virtual void update() = 0;
    void draw() override;

protected:
    /// These draw only when the text is a new one, and tell whether it was.
    bool display(std::string_view newText);
    bool display(uint64_t byteCount);

private:
    std::string text;
};

class TClockView : public TGadget {
public:
    explicit TClockView(const TRect& bounds) : TGadget(bounds) { TClockView::update(); }
    void update() override;
};

/// Also checks the whole heap, a few times a second at most; damage is a fatal stop.
class THeapView : public TGadget {
public:
    explicit THeapView(const TRect& bounds) : TGadget(bounds) { THeapView::update(); }
    void update() override;

private:
    /// The free bytes, if there are any.
    std::optional<size_t> GetHeapSize();

    HeapState heapState = HeapState::Sound;
    Instant nextCheck;
};

class TSockView : public TGadget {
public:
    explicit TSockView(const TRect& bounds) : TGadget(bounds) { TSockView::update(); }
    void update() override;

private:
    static uint64_t totalBytes();
};

/// Asks the disk of the temporary directory more and more rarely while nothing changes.
class TDiskView : public TGadget {
public:
    using TGadget::TGadget;
    void update() override;

protected:
    virtual uint64_t freeSpace();

private:
    uint32_t interval = 0;
    uint32_t counter = 0;
};
