/// Small operations on text. Letters and digits are those of ASCII, whatever the locale.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr char toLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char toUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool isLetter(char c)
{
    return toLower(c) >= 'a' && toLower(c) <= 'z';
}
constexpr bool isAlphanumeric(char c)
{
    return isLetter(c) || isDigit(c);
}
constexpr bool isHexDigit(char c)
{
    return isDigit(c) || (toLower(c) >= 'a' && toLower(c) <= 'f');
}
constexpr bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}
constexpr bool isUtf8Continuation(char c)
{
    return (c & 0xC0) == 0x80;
}
constexpr bool isControl(char c)
{
    return static_cast<unsigned char>(c) < ' ' || c == '\x7F';
}

/// The blank and everything below it.
constexpr bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

constexpr std::string_view lineEnd = "\r\n";

std::string lowerCased(std::string_view text);
std::string upperCased(std::string_view text);

/// Orders by the lower-case bytes, taken unsigned.
int compareIgnoringCase(std::string_view a, std::string_view b);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view start);
bool endsWithIgnoringCase(std::string_view text, std::string_view end);
size_t findIgnoringCase(std::string_view text, std::string_view wanted);

/// The pieces in one allocation of just their size; appending them would double a long string's room.
std::string joined(std::initializer_list<std::string_view> pieces);

bool contains(std::string_view text, std::string_view wanted);
bool hasControlBytes(std::string_view text);

std::string_view withoutLeadingBlanks(std::string_view text);
std::string_view withoutTrailingBlanks(std::string_view text);
std::string_view trimmed(std::string_view text);

/// The text before the first or last separator; all of it when there is none.
std::string_view beforeFirst(std::string_view text, char separator);
std::string_view beforeLast(std::string_view text, char separator);
/// The text behind the first separator; empty when there is none.
std::string_view afterFirst(std::string_view text, char separator);
/// The text behind the last separator; all of it when there is none.
std::string_view afterLast(std::string_view text, char separator);

/// Takes the text up to the next separator, and the separator, off the front of `rest`.
std::string_view takeField(std::string_view& rest, char separator);

/// The decimal number, with or without a sign, that follows any leading blanks; 0 when there is none. A
/// number that is too large gives the nearest that fits.
int64_t leadingNumber(std::string_view text);

/// What printf would print.
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...);
