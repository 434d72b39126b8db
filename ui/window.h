/// A framed group on the desktop that the user can move, resize, zoom and close.
#pragma once

#include "ui/group.h"

#include <optional>
#include <string>

class TFrame;
class TScrollBar;

// TWindow::flags
constexpr uint8_t wfMove = 0x01;
constexpr uint8_t wfGrow = 0x02;
constexpr uint8_t wfClose = 0x04;
constexpr uint8_t wfZoom = 0x08;

constexpr int wnNoNumber = 0;
constexpr TPoint smallestWindow{16, 6};

// TWindow::standardScrollBar()
constexpr uint8_t sbHorizontal = 0x00;
constexpr uint8_t sbVertical = 0x01;
constexpr uint8_t sbHandleKeyboard = 0x02; ///< The bar takes the cursor keys that the focused view leaves.

class TWindow : public TGroup {
public:
    TWindow(const TRect& bounds, std::string_view title, int number = wnNoNumber);

    uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
    int number; ///< Alt with a number from 1 to 9 selects the window.
    Palette palette = wpBlueWindow;
    TFrame* frame = nullptr;

    const std::string& getTitle() const { return title; }
    void setTitle(std::string_view text);

    /// Inserts a scroll bar on the right or the bottom edge of the frame.
    TScrollBar* standardScrollBar(uint8_t kind);

    /// Leaves the desktop at once, and is deleted when the event at hand has been dealt with.
    virtual void close();
    /// Fills the desktop, or goes back to the bounds from before.
    virtual void zoom();
    bool isZoomed() const;
    /// Runs dragView() within the desktop.
    void drag(TEvent& event, uint8_t mode);

    void handleEvent(TEvent& event) override;
    void setState(uint16_t flag, bool enable) override;
    void sizeLimits(TPoint& min, TPoint& max) const override;
    TRect calcBounds(TRect bounds, TPoint delta) const override;
    Palette getPalette() const override { return palette; }

private:
    bool obey(TEvent& event);
    /// The nearest bounds that keep the size limits and lie on the desktop.
    TRect fitted(const TRect& bounds) const;

    /// Where the window lay before it was zoomed, and on how large a desktop.
    struct Unzoomed {
        TRect bounds;
        TPoint deskSize;
    };

    std::string title;
    std::optional<Unzoomed> unzoomed;
};
