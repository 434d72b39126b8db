/*
 * Stores the strings that TListViewer draws, and turns Left and Right into moves of the horizontal
 * bar, whose value the viewer reads as the number of hidden characters.
 */
#include "ui/list_box.h"

TListBoxH::TListBoxH(const TRect& bounds, TScrollBar* verticalBar, TScrollBar* horizontalBar,
                     int horizontalRange)
    : TListViewer(bounds, 1, horizontalBar, verticalBar)
{
    if (hScrollBar)
        hScrollBar->setRange(0, horizontalRange);
}

void TListBoxH::newList(List newItems)
{
    items = std::move(newItems);
    // setRange() focuses this index again and redraws, so the items and the index must be in place
    // before it.
    focused = 0;
    setRange(items.getCount());
}

void TListBoxH::setData(const Record& record)
{
    // getData() hands out this box's own list, which must not be moved onto itself.
    if (record.list != &items)
        newList(std::move(*record.list));
    focusAndDraw(record.selection);
}

std::string_view TListBoxH::getText(int item, int maxLength) const
{
    return items.empty() ? "" : std::string_view(items.at(item)).substr(0, maxLength);
}

void TListBoxH::handleEvent(TEvent& event)
{
    const uint16_t keyCode = ctrlToArrow(event.keyDown.keyCode);
    // The base class would take these keys as moves by 0 items.
    if (event.what != evKeyDown || (keyCode != kbLeft && keyCode != kbRight)) {
        TListViewer::handleEvent(event);
        return;
    }
    if (hScrollBar)
        hScrollBar->setValue(hScrollBar->value +
                             hScrollBar->scrollStep(keyCode == kbLeft ? sbLeftArrow : sbRightArrow));
    clearEvent(event);
}
