/// A view that shows the end of a stream of text, with long lines wrapped. The oldest lines make room.
#pragma once

#include "ui/scroller.h"

#include <string>

class TTerminal : public TScroller {
public:
    TTerminal(const TRect& bounds, TScrollBar* horizontalBar, TScrollBar* verticalBar, size_t bufferSize);

    /// Appends the text, which may be empty, and scrolls to the end. Allocates nothing.
    void write(std::string_view more);
    /// What the buffer still holds.
    std::string_view text() const { return buffer; }

    void draw() override;
    void changeBounds(const TRect& bounds) override;

private:
    void showEnd();

    std::string buffer;
    size_t capacity;
};
