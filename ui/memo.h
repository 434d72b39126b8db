/// A text field of many lines, each ended by CR alone. Tab is left to the dialog.
#pragma once

#include "ui/edit_buffer.h"
#include "ui/scroller.h"

class TMemo : public TScroller {
public:
    /// The capacity counts characters, and is at most 60,000.
    TMemo(const TRect& bounds, TScrollBar* horizontalBar, TScrollBar* verticalBar, int capacity);

    const std::string& text() const { return buffer.text(); }
    /// Turns every kind of line end into CR, cuts the text to the capacity, and shows its start.
    void setText(std::string_view newText);

    void draw() override;
    void handleEvent(TEvent& event) override;

private:
    TPoint placeOf(int position) const;
    int positionAt(TPoint place) const;
    void followCaret();
    void trackMouse(TEvent& event);
    bool obeyKey(const KeyDownEvent& key);

    EditBuffer buffer;
};
