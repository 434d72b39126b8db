/*
 * Converts text between the code of a document, the one-byte local code and the code page 850 of
 * the screen. On the way to the screen a character is first taken off the text as a local code,
 * which then becomes one screen character or a short replacement. The way back goes from the
 * screen's glyph through its code point to the document's code. Both ways share one routine that
 * measures the result before it builds it, and the tables for single characters are computed at
 * compile time.
 */
#include "render/document/char_map.h"

#include "WWW/hooks.h"
#include "platform/code_page.h"
#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr uint8_t firstHighCode = 0x80;

// clang-format off
/// Code page 850 for the local codes from 0x80; 0 where several characters stand in.
constexpr uint8_t screenCodes[] = {
    0x80, 0x00, 0x82, 0x9F, 0x22, 0x00, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x3C, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x60, 0x27, 0x22, 0x22, 0x07, 0x2D, 0xC4, 0x7E, 0x00, 0x9A, 0x3E, 0x9C, 0x9D, 0x9E, 0x9F,
    0x01, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0x7C, 0x15, 0xF9, 0x00, 0xA6, 0xAE, 0xAA, 0x2D, 0x00, 0xEE,
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0x14, 0xFA, 0x2C, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,
};

/// Windows-1252 from 0x80 to 0x9F. Everywhere else its codes are the code points.
constexpr std::u16string_view windowsCodePoints =
    u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
    u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";
// clang-format on

struct Replacement {
    char code;
    std::string_view text;
};

// Each 0 in screenCodes needs an entry here, or its character would vanish from the screen.
constexpr Replacement replacements[] = {
    {'\x81', "->"}, {'\x85', ".\x01.\x01."}, {'\x99', "(TM)"}, {'\xA9', "(C)"}, {'\xAE', "(R)"},
};

// Codes below 0x80 stand for themselves; 0x83, for instance, takes entry 3 of screenCodes and
// becomes 0x9F.
constexpr auto screenCharacters = [] {
    std::array<char, 256> table{};
    for (size_t code = 0; code < table.size(); ++code)
        table[code] = static_cast<char>(code < firstHighCode ? code : screenCodes[code - firstHighCode]);
    return table;
}();

struct CasePair {
    uint8_t small;
    uint8_t capital;
};

/// The small letters of code page 850 beyond ASCII, with their capitals there. The dotless i becomes the
/// capital I of ASCII.
constexpr CasePair capitalsBeyondAscii[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xB7}, {0x86, 0x8F}, {0x87, 0x80},
    {0x88, 0xD2}, {0x89, 0xD3}, {0x8A, 0xD4}, {0x8B, 0xD8}, {0x8C, 0xD7}, {0x8D, 0xDE}, {0x91, 0x92},
    {0x93, 0xE2}, {0x94, 0x99}, {0x95, 0xE3}, {0x96, 0xEA}, {0x97, 0xEB}, {0x9B, 0x9D}, {0xA0, 0xB5},
    {0xA1, 0xD6}, {0xA2, 0xE0}, {0xA3, 0xE9}, {0xA4, 0xA5}, {0xC6, 0xC7}, {0xD0, 0xD1}, {0xD5, 0x49},
    {0xE4, 0xE5}, {0xE7, 0xE8}, {0xEC, 0xED},
};

// Indexed by screen codes, not local ones. What has no pair stays as it is, such as 0x98 and 0xE1.
constexpr auto screenCapitals = [] {
    std::array<char, 256> table{};
    for (size_t code = 0; code < table.size(); ++code)
        table[code] = static_cast<char>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
    for (const CasePair& pair : capitalsBeyondAscii)
        table[pair.small] = static_cast<char>(pair.capital);
    return table;
}();

/// The other way round; the I of ASCII stays the capital of its own i.
constexpr auto screenSmalls = [] {
    std::array<char, 256> table{};
    for (size_t code = 0; code < table.size(); ++code)
        table[code] = static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
    for (const CasePair& pair : capitalsBeyondAscii)
        if (pair.capital >= firstHighCode)
            table[pair.capital] = static_cast<char>(pair.small);
    return table;
}();

struct LocalCode {
    uint16_t codePoint;
    uint8_t code;
};

/// Sorted by code point.
constexpr LocalCode localCodes[] = {
    {0x0300, 0x60}, {0x03B2, 0xDF}, {0x2013, 0x96}, {0x2014, 0x97}, {0x2018, 0x60}, {0x2019, 0x27},
    {0x201C, 0x22}, {0x201D, 0x22}, {0x2022, 0x95}, {0x2026, 0x85}, {0x2032, 0x27}, {0x2033, 0x22},
    {0x2035, 0x60}, {0x2036, 0x22}, {0x2039, 0x8B}, {0x203A, 0x9B}, {0x203C, 0x13}, {0x2122, 0x99},
    {0x2190, 0x1B}, {0x2191, 0x18}, {0x2192, 0x81}, {0x2193, 0x19}, {0x2194, 0x1D}, {0x2195, 0x12},
    {0x25B2, 0x1E}, {0x25B6, 0x10}, {0x25BC, 0x1F}, {0x25C0, 0x11}, {0x2660, 0x06}, {0x2663, 0x05},
    {0x2665, 0x03}, {0x2666, 0x04},
};

/// Takes the next character off a text that is not empty. A byte that is not UTF-8 stands for itself.
char takeLocalCharacter(std::string_view& text, DocumentCode code)
{
    const char byte = text.front();
    const Utf8Character first = decodeUtf8(text);
    // A malformed or cut-off sequence has length 0 and gives up just its first byte; the bytes
    // behind it are then looked at afresh, so the text shrinks at every call.
    if (code != DocumentCode::Utf8 || first.length <= 1) {
        text.remove_prefix(1);
        return byte;
    }
    text.remove_prefix(first.length);
    // Up to 0xFF the code point serves as the local code without a look at the table.
    if (first.codePoint <= UINT8_MAX)
        return static_cast<char>(first.codePoint);
    // The lookup keeps only 16 bits, so without this check U+12192 would pass for U+2192 and show
    // as an arrow.
    const int local = first.codePoint <= UINT16_MAX ? unicode_to_local(static_cast<int>(first.codePoint)) : 0;
    return local ? static_cast<char>(local) : '?';
}

constexpr bool isLayout(char c)
{
    return c == '\r' || c == '\n' || c == '\t';
}

/// Joins what `takePiece` makes of the text, in one allocation that is never too large.
template <class TakePiece>
std::string converted(std::string_view text, TakePiece takePiece)
{
    // The first pass only measures, on a copy of the view, and the second starts over from the
    // beginning. So `takePiece` must shorten its argument at each call and give the same pieces
    // both times. A piece that would pass the limit is left out whole, with all that follows:
    // "(TM)" is never cut in two.
    size_t length = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const size_t pieceLength = takePiece(rest).size();
        if (length + pieceLength > maxConvertedLength)
            break;
        length += pieceLength;
    }
    std::string result;
    result.reserve(length);
    while (result.size() < length)
        result += takePiece(text);
    return result;
}

} // namespace

std::string_view HText_charMap(char c)
{
    // The view points into the static table, which is why this is a reference: a view of a local
    // copy would outlive it. Only the character 0 ends up with an empty text.
    if (const char& mapped = screenCharacters[static_cast<uint8_t>(c)])
        return {&mapped, 1};
    for (const Replacement& replacement : replacements)
        if (replacement.code == c)
            return replacement.text;
    return "";
}

int unicode_to_local(int code)
{
    const auto codePoint = static_cast<uint16_t>(code);
    // The binary search relies on the order of localCodes; an entry out of place might not be
    // found. 0 means that there is no local code.
    const auto* found = std::ranges::lower_bound(localCodes, codePoint, {}, &LocalCode::codePoint);
    return found != std::end(localCodes) && found->codePoint == codePoint ? found->code : 0;
}

std::string toLocalText(std::string_view text, DocumentCode code)
{
    return converted(
        text, [code](std::string_view& rest) { return std::string(1, takeLocalCharacter(rest, code)); });
}

std::string toScreenLines(std::string_view text, DocumentCode code)
{
    std::string lines = converted(
        text, [code](std::string_view& rest) { return HText_charMap(takeLocalCharacter(rest, code)); });
    // This has to wait until the replacements are in, as they may bring hard spaces of their own.
    std::ranges::replace(lines, hardSpace, ' ');
    return lines;
}

std::string toScreenText(std::string_view text, DocumentCode code)
{
    std::string line = toScreenLines(text, code);
    // Each layout character becomes one blank, so a CR LF pair leaves two.
    std::ranges::replace_if(line, isLayout, ' ');
    return line;
}

std::string fromScreenText(std::string_view screenText, DocumentCode code)
{
    return converted(screenText, [code](std::string_view& rest) {
        const char c = rest.front();
        rest.remove_prefix(1);
        // Line ends and tabs keep their meaning as controls; everything else is taken as the glyph
        // that the screen shows for it.
        const char32_t codePoint = isLayout(c) ? static_cast<char32_t>(c) : glyphOf(static_cast<uint8_t>(c));
        std::string piece;
        // A one-byte document has no code for U+2592, for example, which is then written as
        // "&#9618;". In UTF-8 this does not happen.
        return appendInCode(piece, codePoint, code) ? piece : "&#" + std::to_string(codePoint) + ";";
    });
}

char localCodeShownAs(char screenCharacter)
{
    // Several local codes can share a screen character, and the first one wins: 0x22 gives 0x84,
    // though 0x93 and 0x94 show the same.
    const auto* found = std::ranges::find(screenCodes, static_cast<uint8_t>(screenCharacter));
    // The zeros in the table mark replacements, so a search for 0 would wrongly give 0x81. An
    // ordinary letter such as 'A' is not in the table and gives '\0' too.
    if (screenCharacter == '\0' || found == std::end(screenCodes))
        return '\0';
    return static_cast<char>(firstHighCode + (found - std::begin(screenCodes)));
}

char toScreenCapital(char c)
{
    return screenCapitals[static_cast<uint8_t>(c)];
}

char toScreenSmall(char c)
{
    return screenSmalls[static_cast<uint8_t>(c)];
}

// Any code but UTF-8 is written as Windows-1252. When false is returned, the text is unchanged.
bool appendInCode(std::string& text, char32_t codePoint, DocumentCode code)
{
    // Pages that write "&#151;" mean the character of Windows-1252.
    if (codePoint >= firstHighCode && codePoint < firstHighCode + windowsCodePoints.size())
        codePoint = windowsCodePoints[codePoint - firstHighCode];

    // By now 151, which is 0x97, has become U+2014: UTF-8 gets E2 80 94, while the search below
    // finds it at index 23 and writes 0x97 again.
    if (code == DocumentCode::Utf8) {
        appendUtf8(text, codePoint);
    } else if (codePoint <= UINT8_MAX) {
        text += static_cast<char>(codePoint);
    } else {
        const auto found = std::ranges::find(windowsCodePoints, codePoint);
        if (found == windowsCodePoints.end())
            return false;
        text += static_cast<char>(firstHighCode + (found - windowsCodePoints.begin()));
    }
    return true;
}
