/// The three codes that text passes through.
///
/// The document's code is what the server sent and expects back; addresses and form data stay in it. The
/// local code is Windows-1252 with some glyphs of the console font below the blank; the parser gives all
/// other text in it, titles included. The screen's code is code page 850; the record file and the line file
/// hold it.
#pragma once

#include <string>
#include <string_view>

enum class DocumentCode { Windows1252, Utf8 };

/// In the record file: shown as a blank, but never collapsed and never a place to break a line.
constexpr char hardSpace = '\x01';

/// What the screen shows for a character of the local code: mostly one byte, "(C)" and the like for a few,
/// nothing for NUL.
std::string_view HText_charMap(char c);

/// A character that the local code lacks becomes '?'.
std::string toLocalText(std::string_view text, DocumentCode code);

/// The longest result of the conversions below. What would go beyond it is cut off.
constexpr size_t maxConvertedLength = 65278;

/// Text of a document as one line for the screen: line ends, tabs and hard spaces become blanks. A title is
/// converted as Windows1252. The screen lacks many characters, so a value that the user has not changed
/// should be kept as it was and not be converted back.
std::string toScreenText(std::string_view text, DocumentCode code);

/// The same for an editor of several lines: CR, LF and tabs stay.
std::string toScreenLines(std::string_view text, DocumentCode code);

/// What the user typed, for the server. CR, LF and tabs stay; a character that the document's code lacks
/// becomes a number reference.
std::string fromScreenText(std::string_view screenText, DocumentCode code);

/// The character of the local code from 0x80 that the screen shows as this one, or 0. It brings back a
/// character of the page that the screen can show only as a glyph of its own, such as the dash that is drawn
/// as a line.
char localCodeShownAs(char screenCharacter);

/// The capital of a letter of the screen's code, for a style that shows its text in capitals. Any other
/// character, and a letter that has no capital of its own in that code (such as ß and ÿ), stays as it is.
/// Comparisons that ignore case keep to the letters of ASCII (base/text.h).
char toScreenCapital(char c);

/// The small letter of a capital of the screen's code, from the same pairs; for a search that ignores case,
/// which must find a word whichever way a style showed it.
char toScreenSmall(char c);

/// Appends a character in the document's code; false when that lacks it.
bool appendInCode(std::string& text, char32_t codePoint, DocumentCode code);
