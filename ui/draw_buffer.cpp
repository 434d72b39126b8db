/*
 * Fills a row of cells from characters and texts, and reads the tilde marks in titles; the text
 * functions go through moveChar(), which does the clipping.
 */
#include "ui/draw_buffer.h"

#include <algorithm>

void TDrawBuffer::moveChar(int indent, char character, uint8_t attribute, int count)
{
    // Both ends are confined to the buffer: indent -2 with count 5 fills columns 0 to 2.
    for (int x = std::max(indent, 0); x < std::min(indent + count, maxViewWidth); ++x)
        cells[x] = {static_cast<uint8_t>(character), attribute};
}

int TDrawBuffer::moveStr(int indent, std::string_view text, uint8_t attribute)
{
    for (char character : text)
        moveChar(indent++, character, attribute);
    return indent;
}

int TDrawBuffer::moveCStr(int indent, std::string_view text, uint8_t attribute, uint8_t highlight)
{
    for (char character : text) {
        if (character == '~')
            std::swap(attribute, highlight);
        else
            moveChar(indent++, character, attribute);
    }
    return indent;
}

std::span<const Cell> TDrawBuffer::first(int count) const
{
    return std::span(cells).first(std::clamp(count, 0, maxViewWidth));
}

int cstrlen(std::string_view text)
{
    return static_cast<int>(std::ssize(text) - std::count(text.begin(), text.end(), '~'));
}

char hotKey(std::string_view text)
{
    const size_t tilde = text.find('~');
    // A tilde at the very end has no character behind it to read.
    if (tilde == text.npos || tilde + 1 == text.size())
        return 0;
    return upperCase(text[tilde + 1]);
}

char upperCase(char character)
{
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}
