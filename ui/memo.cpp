/*
 * Edits text of many lines by converting between a position in the buffer and a place given as
 * column and line. placeOf() and positionAt() walk the text from its start with advance(), so tabs
 * count alike in drawing, clicks and cursor moves. After a change followCaret() renews the limits,
 * which positionAt() relies on, scrolls to the caret and redraws.
 */
#include "ui/memo.h"

namespace {

/// The place of the character that follows the one at `place`.
TPoint advance(TPoint place, char character)
{
    constexpr int tabWidth = 8;
    if (character == '\r')
        return {0, place.y + 1};
    // A tab goes on to the next multiple of 8: from column 3 to 8, from 8 to 16.
    return {character == '\t' ? (place.x / tabWidth + 1) * tabWidth : place.x + 1, place.y};
}

} // namespace

TMemo::TMemo(const TRect& bounds, TScrollBar* horizontalBar, TScrollBar* verticalBar, int capacity)
    : TScroller(bounds, horizontalBar, verticalBar), buffer(capacity)
{
    state |= sfCursorVis;
    options |= ofFirstClick;
}

void TMemo::setText(std::string_view newText)
{
    std::string converted;
    converted.reserve(newText.size());
    for (char previous = 0; char character : newText) {
        // LF after CR is dropped, and a lone LF becomes CR. The previous character is kept as it
        // came, so two LFs in a row give two line ends.
        if (character != '\n' || previous != '\r')
            converted += character == '\n' ? '\r' : character;
        previous = character;
    }
    buffer.assign(converted);
    followCaret();
}

TPoint TMemo::placeOf(int position) const
{
    TPoint place;
    for (char character : std::string_view(text()).substr(0, position))
        place = advance(place, character);
    return place;
}

int TMemo::positionAt(TPoint wanted) const
{
    wanted.y = confine(wanted.y, 0, limit.y - 1);
    TPoint place;
    int position = 0;
    for (; position < buffer.length(); ++position) {
        place = advance(place, text()[position]);
        if (place.y > wanted.y || (place.y == wanted.y && place.x > std::max(wanted.x, 0)))
            break;
    }
    return position;
}

void TMemo::followCaret()
{
    TPoint end;
    int longest = 0;
    for (char character : text()) {
        end = advance(end, character);
        longest = std::max(longest, end.x);
    }
    // One column more than the longest line, so the caret can stand behind its last character.
    setLimit(longest + 1, end.y + 1);
    const TPoint caret = placeOf(buffer.caret());
    scrollTo(confine(delta.x, caret.x - size.x + 1, caret.x),
             confine(delta.y, caret.y - size.y + 1, caret.y));
    drawView();
}

void TMemo::draw()
{
    const uint8_t plain = getColor(ColorRole::Memo);
    const uint8_t selected = getColor(ColorRole::MemoSelected);
    int position = positionAt({0, delta.y});
    // The step at the end of each row passes the CR.
    for (int y = 0; y < size.y; ++y, ++position) {
        TDrawBuffer row;
        row.moveChar(0, ' ', plain, size.x);
        for (TPoint place; position < buffer.length() && text()[position] != '\r'; ++position) {
            const char character = text()[position];
            const TPoint next = advance(place, character);
            row.moveChar(place.x - delta.x, character == '\t' ? ' ' : character,
                         buffer.isSelected(position) ? selected : plain, next.x - place.x);
            place = next;
        }
        writeLine(0, y, size.x, 1, row);
    }
    cursor = placeOf(buffer.caret()) - delta;
}

void TMemo::trackMouse(TEvent& event)
{
    do {
        buffer.moveTo(positionAt(makeLocal(event.mouse.where) + delta), event.what != evMouseDown);
        followCaret();
    } while (mouseEvent(event, evMouseMove | evMouseAuto));
}

bool TMemo::obeyKey(const KeyDownEvent& key)
{
    const int page = std::max(size.y - 1, 1);
    const std::pair<KeyCode, int> moves[] = {{kbUp, -1}, {kbDown, 1}, {kbPgUp, -page}, {kbPgDn, page}};
    for (const auto& [keyCode, lines] : moves) {
        if (keyCode == ctrlToArrow(key.keyCode)) {
            // The column comes from the caret's present place, so crossing a short line loses the
            // earlier column.
            buffer.moveTo(positionAt(placeOf(buffer.caret()) + TPoint{0, lines}), key.shift);
            return true;
        }
    }
    if (key.keyCode != kbEnter)
        return buffer.edit(key, *this);
    buffer.type('\r');
    return true;
}

void TMemo::handleEvent(TEvent& event)
{
    TScroller::handleEvent(event);
    if (event.what == evMouseDown)
        trackMouse(event);
    else if (event.what == evKeyDown && obeyKey(event.keyDown))
        followCaret();
    else
        return;
    clearEvent(event);
}
