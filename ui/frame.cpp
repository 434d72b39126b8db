/*
 * Draws a window's border, background and icons, and turns presses on them into commands or drags.
 * Drawing and pressing use the same column constants and window flags, so an icon and the place
 * that reacts to it stay together. Closing and zooming are queued as commands for the window,
 * while moving and resizing go straight to its drag().
 */
#include "ui/frame.h"

#include "ui/window.h"

namespace {

constexpr std::string_view closeIcon = "[~\xFE~]";
constexpr std::string_view zoomIcon = "[~\x18~]";
constexpr std::string_view unzoomIcon = "[~\x12~]";
constexpr std::string_view resizeIcon = "\xC4\xD9";
constexpr int iconWidth = 3;
constexpr int closeColumn = 2;
// In a row of 40 cells the zoom icon takes columns 35 to 37, and the number stands in column 33.
constexpr int zoomFromRight = 5;
constexpr int numberFromRight = 7;

bool isOnIcon(int column, int iconColumn)
{
    return column >= iconColumn && column < iconColumn + iconWidth;
}

} // namespace

void moveBoxRow(TDrawBuffer& row, int indent, int width, std::string_view characters, uint8_t attribute)
{
    // The filling covers the whole width first; the ends then replace its first and last cell.
    row.moveChar(indent, characters[1], attribute, width);
    row.moveChar(indent, characters[0], attribute);
    row.moveChar(indent + width - 1, characters[2], attribute);
}

TFrame::TFrame(const TRect& bounds, TWindow& framed) : TView(bounds), window(framed)
{
    growMode = gfGrowHiX | gfGrowHiY;
}

void TFrame::draw()
{
    const bool active = getState(sfActive);
    const bool dragging = getState(sfDragging);
    const BoxStyle& box = active && !dragging ? doubleBox : singleBox;
    const uint8_t color = getColor(dragging ? ColorRole::FrameIcon
                                   : active ? ColorRole::FrameActive
                                            : ColorRole::FramePassive);
    drawTop(box, color);

    TDrawBuffer row;
    moveBoxRow(row, 0, size.x, box.middle, color);
    // The middle row's filling is a blank, so this clears the inside as well.
    writeLine(0, 1, size.x, size.y - 2, row);
    moveBoxRow(row, 0, size.x, box.bottom, color);
    if (active && (window.flags & wfGrow))
        row.moveStr(size.x - 2, resizeIcon, getColor(ColorRole::FrameIcon));
    writeLine(0, size.y - 1, size.x, 1, row);
}

void TFrame::drawTop(const BoxStyle& box, uint8_t color)
{
    TDrawBuffer row;
    moveBoxRow(row, 0, size.x, box.top, color);

    const bool numbered = window.number >= 1 && window.number <= 9;
    if (numbered)
        row.moveChar(size.x - numberFromRight, static_cast<char>('0' + window.number), color);

    // The title is centred, so both sides keep the same margin. With 40 cells and a number it is
    // 9, which leaves 22 for the title, in columns 9 to 30.
    const int margin = (numbered ? numberFromRight + 1 : zoomFromRight) + 1;
    const auto title = std::string_view(window.getTitle()).substr(0, std::max(size.x - 2 * margin, 0));
    if (!title.empty()) {
        const int length = static_cast<int>(title.size());
        const int start = (size.x - length) / 2;
        row.moveChar(start - 1, ' ', color, length + 2);
        row.moveStr(start, title, getState(sfActive) ? getColor(ColorRole::FrameTitle) : color);
    }

    const uint8_t iconColor = getColor(ColorRole::FrameIcon);
    if (getState(sfActive) && (window.flags & wfClose))
        row.moveCStr(closeColumn, closeIcon, color, iconColor);
    if (getState(sfActive) && (window.flags & wfZoom))
        row.moveCStr(size.x - zoomFromRight, window.isZoomed() ? unzoomIcon : zoomIcon, color, iconColor);
    writeLine(0, 0, size.x, 1, row);
}

void TFrame::handleEvent(TEvent& event)
{
    if (event.what != evMouseDown)
        return;
    const TPoint place = makeLocal(event.mouse.where);
    if (place.y == 0)
        pressTop(event, place.x);
    else if (place.y == size.y - 1 && place.x >= size.x - 2 && (window.flags & wfGrow))
        window.drag(event, dmDragGrow);
    // A press that hits nothing is used up too.
    clearEvent(event);
}

void TFrame::pressTop(TEvent& event, int column)
{
    // The close icon is tested first, so a double click on it does not zoom.
    if ((window.flags & wfClose) && isOnIcon(column, closeColumn)) {
        // Waits for the release, which replaces the press in `event`. The window closes only if
        // that is still on the icon, so sliding off cancels.
        mouseEvent(event, evMouseUp);
        const TPoint release = makeLocal(event.mouse.where);
        if (release.y == 0 && isOnIcon(release.x, closeColumn))
            putEvent(TEvent::command(cmClose, &window));
    } else if ((window.flags & wfZoom) &&
               (event.mouse.doubleClick || isOnIcon(column, size.x - zoomFromRight))) {
        putEvent(TEvent::command(cmZoom, &window));
    } else if (window.flags & wfMove) {
        window.drag(event, dmDragMove);
    }
}

void TFrame::setState(uint16_t flag, bool enable)
{
    TView::setState(flag, enable);
    // draw() chooses the box, the colours and the icons by these two flags.
    if (flag == sfActive || flag == sfDragging)
        drawView();
}
