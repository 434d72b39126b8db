/*
 * Two tables give the glyphs for bytes below 0x20 and from 0x80 up; the rest is ASCII but for
 * 0x7F. The text functions go character by character through glyphOf and fromUnicode. The way back
 * is narrower: byte 0x01 goes out as ☺, which comes back as '?'.
 */
#include "platform/code_page.h"

#include "platform/utf8.h"

namespace {

constexpr uint8_t deleteCode = 0x7F;
constexpr uint8_t firstUpperCode = 0x80;
constexpr char32_t softHyphen = 0xAD;

// clang-format off
constexpr std::u16string_view controlGlyphs =
    u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    u"►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

// The position is the code less 0x80: é stands at 2, so it is byte 0x82. All 128 places must stay
// filled and in order, or glyphOf reads past the end.
constexpr std::u16string_view upperHalf =
    u"ÇüéâäàåçêëèïîìÄÅ"
    u"ÉæÆôöòûùÿÖÜø£Ø×ƒ"
    u"áíóúñÑªº¿®¬½¼¡«»"
    u"░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"
    u"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤"
    u"ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
    u"ÓßÔÒõÕµþÞÚÛÙýÝ¯´"
    u"\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";
// clang-format on

} // namespace

char32_t glyphOf(uint8_t character)
{
    if (character < controlGlyphs.size())
        return controlGlyphs[character];
    if (character == deleteCode)
        return U'⌂';
    if (character < firstUpperCode)
        return character;
    // Terminals disagree on whether a soft hyphen takes up a column.
    const char32_t glyph = upperHalf[character - firstUpperCode];
    // Byte 0xF0 therefore returns from host text as 0x2D, not as itself.
    return glyph == softHyphen ? U'-' : glyph;
}

std::optional<uint8_t> fromUnicode(char32_t codePoint)
{
    if (codePoint >= ' ' && codePoint < deleteCode)
        return static_cast<uint8_t>(codePoint);
    for (size_t index = 0; index < upperHalf.size(); ++index)
        if (upperHalf[index] == codePoint)
            return static_cast<uint8_t>(firstUpperCode + index);
    return std::nullopt;
}

std::string toHostText(std::string_view screenText)
{
    std::string hostText;
    for (char character : screenText)
        appendUtf8(hostText, glyphOf(static_cast<uint8_t>(character)));
    return hostText;
}

char takeHostCharacter(std::string_view& hostText)
{
    const Utf8Character first = decodeUtf8(hostText);
    const bool encoded = first.length > 1;
    const char character =
        encoded ? static_cast<char>(fromUnicode(first.codePoint).value_or('?')) : hostText.front();
    // At least one byte goes every time, even for a broken sequence, so the loop in fromHostText
    // comes to an end.
    hostText.remove_prefix(encoded ? first.length : 1);
    return character;
}

std::string fromHostText(std::string_view hostText)
{
    std::string screenText;
    while (!hostText.empty())
        screenText += takeHostCharacter(hostText);
    return screenText;
}
