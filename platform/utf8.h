/// Single characters of UTF-8, whatever the locale is.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct Utf8Character {
    char32_t codePoint = 0;
    size_t length = 0;     ///< In bytes; 0 when the text does not begin with a whole, well-formed character.
    bool cutShort = false; ///< More bytes could still make one.
};

/// The first character of a text that is not empty.
Utf8Character decodeUtf8(std::string_view text);

constexpr size_t longestUtf8 = 4;

void appendUtf8(std::string& text, char32_t codePoint);
/// The same without allocating: gives the number of bytes written.
size_t encodeUtf8(char32_t codePoint, std::span<char, longestUtf8> bytes);
