/// A list of numbered items in one or more columns, one of them focused. Either scroll bar may be null; the
/// horizontal one's value is the number of characters hidden at the left.
#pragma once

#include "ui/scroll_bar.h"

class TListViewer : public TView {
public:
    TListViewer(const TRect& bounds, int columns, TScrollBar* horizontalBar, TScrollBar* verticalBar);

    // Changed through the functions below.
    int range = 0;
    int focused = 0;
    int topItem = 0;

    void setRange(int itemCount);
    /// Focuses the nearest item there is, and scrolls to it.
    virtual void focusItem(int item);
    /// A double click chose the item: presses the dialog's default button.
    virtual void selectItem(int item);
    /// At most `maxLength` characters of an item.
    virtual std::string_view getText(int item, int maxLength) const = 0;

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(uint16_t flag, bool enable) override;

protected:
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;

private:
    int columnWidth() const { return size.x / numCols + 1; }
    int pageItems() const { return std::max(size.y * numCols, 1); }
    void trackMouse(TEvent& event);
    bool obeyKey(uint16_t keyCode);

    int numCols;
};
