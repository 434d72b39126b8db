/*
 * Edits a bounded text around two positions, the caret and the anchor; what lies between them is
 * the selection, and equal positions mean there is none. edit() translates a key into moveTo(),
 * eraseTo() or type(). Those set the positions through moveTo(), which confines them to the text,
 * so callers may pass a place just outside it.
 */
#include "ui/edit_buffer.h"

#include <cctype>

namespace {

bool isWordCharacter(char character)
{
    // Where char is signed, bytes from 0x80 up would be negative and fail the comparison below.
    const auto byte = static_cast<uint8_t>(character);
    return byte >= 0x80 || std::isalnum(byte);
}

} // namespace

EditBuffer::EditBuffer(int maxLength) : capacity(maxLength)
{
    characters.reserve(capacity);
}

bool EditBuffer::isSelected(int position) const
{
    return position >= std::min(anchor, caretAt) && position < std::max(anchor, caretAt);
}

void EditBuffer::assign(std::string_view newText)
{
    characters.assign(newText.substr(0, capacity));
    moveTo(0);
}

void EditBuffer::moveTo(int position, bool extend)
{
    caretAt = confine(position, 0, length());
    if (!extend)
        anchor = caretAt;
}

void EditBuffer::type(char character, bool overwrite)
{
    // Given the caret itself, eraseTo() deletes just the selection. Overwriting goes one further,
    // but not at a line's end, where it would swallow the CR. Erasing before the length check lets
    // a selection in a full text be replaced.
    eraseTo(overwrite && caretAt < lineEnd(caretAt) ? caretAt + 1 : caretAt);
    if (length() == capacity)
        return;
    characters.insert(caretAt, 1, character);
    moveTo(caretAt + 1);
}

void EditBuffer::eraseTo(int position)
{
    // Without a selection one is made up to the position, so the same erase serves both cases.
    // Backspace at 0 asks for -1, is confined to 0 and erases nothing.
    if (anchor == caretAt)
        moveTo(position, true);
    const int start = std::min(anchor, caretAt);
    characters.erase(start, std::max(anchor, caretAt) - start);
    moveTo(start);
}

int EditBuffer::lineStart(int position) const
{
    while (position > 0 && characters[position - 1] != '\r')
        --position;
    return position;
}

int EditBuffer::lineEnd(int position) const
{
    // Without a CR ahead find() gives npos, the largest value, so the text's length is taken.
    return static_cast<int>(std::min(characters.find('\r', position), characters.size()));
}

bool EditBuffer::startsWord(int position) const
{
    return isWordCharacter(characters[position]) && !isWordCharacter(characters[position - 1]);
}

int EditBuffer::nextWord(int direction) const
{
    int position = caretAt + direction;
    // The bounds must be tested first, because startsWord() reads the characters on both sides of
    // the position. In "one two" Ctrl-Right from 0 stops at 4.
    while (position > 0 && position < length() && !startsWord(position))
        position += direction;
    return position;
}

std::optional<int> EditBuffer::destinationOf(uint16_t keyCode) const
{
    switch (keyCode) {
    case kbLeft:
        return caretAt - 1;
    case kbRight:
        return caretAt + 1;
    case kbCtrlLeft:
        return nextWord(-1);
    case kbCtrlRight:
        return nextWord(1);
    case kbHome:
        return lineStart(caretAt);
    case kbEnd:
        return lineEnd(caretAt);
    case kbCtrlHome:
    case kbCtrlPgUp:
        return 0;
    case kbCtrlEnd:
    case kbCtrlPgDn:
        return length();
    default:
        return std::nullopt;
    }
}

bool EditBuffer::edit(const KeyDownEvent& key, TView& field)
{
    const bool overwrite = field.getState(sfCursorIns);
    // Control keys are translated first, so Ctrl-S takes the same path as Left.
    const uint16_t keyCode = ctrlToArrow(key.keyCode);
    if (const auto destination = destinationOf(keyCode)) {
        moveTo(*destination, key.shift);
    } else if (keyCode == kbBack || keyCode == kbDel) {
        eraseTo(keyCode == kbBack ? caretAt - 1 : caretAt + 1);
    } else if (key.charCode() == controlCharacter('Y')) {
        moveTo(lineStart(caretAt));
        // One past the line's end takes its CR too. The moveTo() before it drops any selection,
        // which would otherwise be deleted instead of the line.
        eraseTo(lineEnd(caretAt) + 1);
    } else if (keyCode == kbIns) {
        field.setState(sfCursorIns, !overwrite);
    } else if (key.isPrintable()) {
        type(key.charCode(), overwrite);
    } else {
        return false;
    }
    return true;
}
