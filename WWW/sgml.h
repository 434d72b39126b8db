/// The SGML parser: a stream that takes HTML text and drives a structured stream.
///
/// Nothing in the input is an error. Unknown tags are skipped, what cannot be parsed is passed on as text,
/// and every element that has content and was started is also ended. While `HTUtf8Mode` is on, UTF-8 is
/// decoded to Windows-1252, except in what goes back to the server: addresses, the names of places, the
/// attribute values of INPUT, OPTION, SELECT and TEXTAREA, an option's text and a text area's content.
#pragma once

#include "WWW/stream.h"

#include <optional>
#include <span>
#include <string_view>

enum class SGMLContent {
    Empty,                    ///< No content and no end.
    Literal,                  ///< Everything up to the element's own end tag is text.
    CharacterData,            ///< Tags count, references do not.
    ReplaceableCharacterData, ///< Tags and references count.
    Mixed,                    ///< Likewise.
};

struct HTTag {
    std::string_view name;
    std::span<const std::string_view> attributes;
    SGMLContent content;
};

struct SGMLEntity {
    std::string_view name;
    char16_t codePoint;
};

/// Tags, their attributes and entities are each sorted by name, and numbered by their place. The names of
/// tags and attributes are in upper case.
struct SGML_dtd {
    std::span<const HTTag> tags;
    std::span<const SGMLEntity> entities;
};

/// The longest value that a form control may have. It leaves room for the action and the name in the
/// control's address. Of a longer one the parser gives one character more, so that the target can tell.
constexpr size_t maxFormValue = 30000;

StreamPtr SGML_new(const SGML_dtd& dtd, StructuredPtr target);

/// Ignores case; null for an unknown name.
const HTTag* SGML_find_tag(const SGML_dtd& dtd, std::string_view name);

/// The entity's number. Case matters.
std::optional<int> SGML_find_entity(const SGML_dtd& dtd, std::string_view name);

/// The character for the digits of a number reference; none when it is to stay as it was written.
std::optional<char> SGML_numberedCharacter(std::string_view digits, int base);

/// Whatever else ends a reference is taken for its semicolon, and dropped.
constexpr bool outlastsReference(char c)
{
    return c == '&' || c == '<' || c == '>';
}
