/*
 * Edits one line of text in a view that may be narrower than the text. Keys and mouse change the
 * EditBuffer, and followCaret() then scrolls by means of firstPos, places the cursor and redraws.
 * Code that moves the caret has to call it afterwards, or the screen keeps the old state.
 */
#include "ui/input_line.h"

TInputLine::TInputLine(const TRect& bounds, int maxLength) : TView(bounds), buffer(maxLength)
{
    state |= sfCursorVis;
    options |= ofSelectable | ofFirstClick;
    followCaret();
}

void TInputLine::setText(std::string_view newText)
{
    buffer.assign(newText);
    selectAll();
}

void TInputLine::selectAll()
{
    buffer.moveTo(0);
    buffer.moveTo(buffer.length(), true);
    followCaret();
}

// The first and the last column are kept for the arrows; the caret may stand on the last.
void TInputLine::followCaret()
{
    const int room = std::max(size.x - 2, 0);
    // With 12 columns, room is 10: 25 characters and the caret at the end give firstPos 15 and the
    // cursor in column 11. The first limit draws text back into view after a deletion, the second
    // keeps the caret visible.
    firstPos = confine(firstPos, 0, buffer.length() - room);
    firstPos = confine(firstPos, buffer.caret() - room, buffer.caret());
    setCursor(buffer.caret() - firstPos + 1, 0);
    drawView();
}

void TInputLine::draw()
{
    constexpr char leftArrow = '\x11';
    constexpr char rightArrow = '\x10';
    const uint8_t plain = getColor(ColorRole::Input);
    const uint8_t selected = getState(sfSelected) ? getColor(ColorRole::InputSelected) : plain;
    const int end = std::min(buffer.length(), firstPos + size.x - 2);

    TDrawBuffer row;
    row.moveChar(0, ' ', plain, size.x);
    for (int position = firstPos; position < end; ++position)
        row.moveChar(position - firstPos + 1, shownAs(text()[position]),
                     buffer.isSelected(position) ? selected : plain);
    if (firstPos > 0)
        row.moveChar(0, leftArrow, getColor(ColorRole::InputArrow));
    if (end < buffer.length())
        row.moveChar(size.x - 1, rightArrow, getColor(ColorRole::InputArrow));
    writeLine(0, 0, size.x, 1, row);
}

void TInputLine::trackMouse(TEvent& event)
{
    if (event.mouse.doubleClick) {
        selectAll();
        return;
    }
    do {
        // Column 1 shows the character at firstPos, hence the 1 taken off. The press sets the
        // caret, and later events extend the selection from there.
        buffer.moveTo(firstPos + makeLocal(event.mouse.where).x - 1, event.what != evMouseDown);
        followCaret();
    } while (mouseEvent(event, evMouseMove | evMouseAuto));
}

void TInputLine::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    if (event.what == evMouseDown)
        trackMouse(event);
    else if (event.what == evKeyDown && buffer.edit(event.keyDown, *this))
        followCaret();
    else
        return;
    // Keys that the buffer refuses stay uncleared for other views, such as the history button.
    clearEvent(event);
}

void TInputLine::setState(uint16_t flag, bool enable)
{
    TView::setState(flag, enable);
    if (flag == sfSelected && enable)
        selectAll();
    drawView();
}
