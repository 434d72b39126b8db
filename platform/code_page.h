/// Code page 850, the code of the screen and the keyboard, and UTF-8, the code of the host's texts and names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The glyph that the console font shows for a byte; never a control code.
char32_t glyphOf(uint8_t character);

/// The byte for a printable Unicode character, if the code page has one.
std::optional<uint8_t> fromUnicode(char32_t codePoint);

/// Screen text as UTF-8, glyph for glyph.
std::string toHostText(std::string_view screenText);

/// UTF-8 as screen text. ASCII, control codes included, stays as it is, and so does a byte that is not
/// UTF-8; a character that the code page lacks becomes '?'.
std::string fromHostText(std::string_view hostText);

/// The same for the first character of a text that is not empty, which is taken off it. Allocates nothing.
char takeHostCharacter(std::string_view& hostText);
