/*
 * Shows items column by column, top to bottom, and keeps the focused item, the scroll position and
 * the vertical bar in step. Keys, the mouse and the vertical bar move the focus through
 * focusItem(), which limits the index, scrolls as little as needed and redraws. Derived classes
 * supply the text through getText().
 */
#include "ui/list_viewer.h"

#include "ui/group.h"

TListViewer::TListViewer(const TRect& bounds, int columns, TScrollBar* horizontalBar, TScrollBar* verticalBar)
    : TView(bounds), hScrollBar(horizontalBar), vScrollBar(verticalBar), numCols(columns)
{
    options |= ofSelectable | ofFirstClick;
    if (vScrollBar)
        vScrollBar->setStep(pageItems(), numCols == 1 ? 1 : size.y);
    if (hScrollBar)
        hScrollBar->setStep(size.x / numCols, 1);
}

void TListViewer::setRange(int itemCount)
{
    range = itemCount;
    topItem = 0;
    // The qualified call passes by overrides of focusItem(). It brings the old focus into the new
    // range.
    TListViewer::focusItem(focused);
}

void TListViewer::focusItem(int item)
{
    focused = confine(item, 0, range - 1);
    // Several columns scroll by whole columns.
    const int stride = numCols == 1 ? 1 : std::max(size.y, 1);
    const int start = focused - focused % stride;
    // With 3 columns of 5 rows, item 17 lies in the column that starts at 15. topItem may then be
    // 5 to 15, so from 0 it goes to 5 and that column becomes the last one shown.
    topItem = confine(topItem, start + stride - pageItems(), start);
    // The bar's value is the focused index. The focus is set before this, so a change broadcast
    // from the bar finds the two equal and does not lead back here.
    if (vScrollBar)
        vScrollBar->setParams(focused, 0, range - 1, vScrollBar->pgStep, vScrollBar->arStep);
    drawView();
}

void TListViewer::selectItem(int)
{
    message(owner, evBroadcast, cmDefault);
}

void TListViewer::draw()
{
    constexpr char divider = '\xB3';
    const int width = columnWidth();
    const int hidden = hScrollBar ? hScrollBar->value : 0;
    const ColorRole focusRole = getState(sfFocused) ? ColorRole::ListFocused : ColorRole::ListMarked;
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer row;
        for (int column = 0; column < numCols; ++column) {
            const int item = topItem + column * size.y + y;
            const uint8_t color = getColor(item == focused && range > 0 ? focusRole : ColorRole::List);
            const int left = column * width;
            row.moveChar(left, ' ', color, width);
            const std::string_view text = item < range ? getText(item, hidden + width - 2) : "";
            // substr() throws when it starts beyond the end, so a text shorter than the hidden
            // part is cut at its own length and shows as blank.
            row.moveStr(left + 1, text.substr(std::min<size_t>(hidden, text.size())), color);
            row.moveChar(left + width - 1, divider, getColor(ColorRole::ListDivider));
        }
        writeLine(0, y, size.x, 1, row);
    }
}

void TListViewer::trackMouse(TEvent& event)
{
    // Read before the loop, because mouseEvent() puts later events in the same record.
    const bool doubleClick = event.mouse.doubleClick;
    int item = 0;
    do {
        // One row beyond an edge at most, which scrolls as long as the button is held there.
        const TPoint place = makeLocal(event.mouse.where);
        item = topItem + confine(place.x / columnWidth(), 0, numCols - 1) * size.y +
               confine(place.y, -1, size.y);
        focusItem(item);
    } while (mouseEvent(event, evMouseMove | evMouseAuto));
    // A row below the last item gives an index that focusItem() has lowered, so a double click on
    // empty space chooses nothing.
    if (doubleClick && item == focused && range > 0)
        selectItem(focused);
}

bool TListViewer::obeyKey(uint16_t keyCode)
{
    // With one column, Left and Right move by 0 but still count as used.
    const int columnStep = numCols > 1 ? size.y : 0;
    const std::pair<KeyCode, int> moves[] = {
        {kbUp, focused - 1},
        {kbDown, focused + 1},
        {kbLeft, focused - columnStep},
        {kbRight, focused + columnStep},
        {kbPgUp, focused - pageItems()},
        {kbPgDn, focused + pageItems()},
        {kbHome, 0},
        {kbCtrlPgUp, 0},
        {kbEnd, range - 1},
        {kbCtrlPgDn, range - 1},
    };
    for (const auto& [key, item] : moves) {
        if (key == keyCode) {
            focusItem(item);
            return true;
        }
    }
    return false;
}

void TListViewer::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    const void* const bar = event.message.infoPtr;
    if (event.what == evMouseDown) {
        trackMouse(event);
        clearEvent(event);
    } else if (event.what == evKeyDown && obeyKey(ctrlToArrow(event.keyDown.keyCode))) {
        clearEvent(event);
    } else if (event.isBroadcast(cmScrollBarClicked) && (bar == hScrollBar || bar == vScrollBar)) {
        select();
    } else if (event.isBroadcast(cmScrollBarChanged)) {
        if (bar == vScrollBar && vScrollBar->value != focused)
            focusItem(vScrollBar->value);
        drawView();
    }
}

void TListViewer::setState(uint16_t flag, bool enable)
{
    TView::setState(flag, enable);
    drawView();
}
