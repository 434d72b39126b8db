/// Entity and number references in the text that the parser leaves undecoded: attribute values, titles and
/// form data. Decoding is one pass, and its result is never longer than its input.
#pragma once

#include "render/document/char_map.h"

#include <string>
#include <string_view>

/// The local code of an entity of the DTD.
char HTML_entityValues(int entity);

/// Decodes to the local code, by the rules that the parser has for text.
std::string HTML_decodeReferences(std::string_view text);

/// The same, except that a name before '=' is a parameter of an address and no reference.
std::string HTML_attributeText(std::string_view value);

/// An attribute's text, simplified as an address.
std::string HTML_attributeURL(std::string_view value);

/// Decodes what goes back to the server, and so loses nothing: each reference becomes its exact character in
/// the document's code, or stays when that code lacks it.
std::string HTML_formText(std::string_view text, DocumentCode code);
