/*
 * Replaces entity and number references in text by the characters they stand for. One loop finds
 * each '&', splits off what may be a reference and leaves the decision to a function passed in;
 * what that function refuses stays as it was written. Two such functions differ in their target:
 * one gives the local code for display, the other the document's code for form data. Attribute
 * text and form data also refuse a name that is followed by '='.
 */
#include "render/document/references.h"

#include "WWW/hooks.h"
#include "WWW/html_dtd.h"
#include "WWW/parse.h"
#include "WWW/sgml.h"
#include "base/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

/// What may be a reference, up to the character that ends it.
struct Reference {
    /// The text begins with '&'.
    explicit Reference(std::string_view text)
    {
        // For "&#x41;" the base is 16, three characters are taken off, the body is "41" and the
        // rest is ";". For a name the base is 0 and only the '&' goes.
        const bool isNumber = text.starts_with("&#");
        const bool isHex = isNumber && startsWithIgnoringCase(text, "&#x");
        base = isHex ? 16 : isNumber ? 10 : 0;
        text.remove_prefix(1 + isNumber + isHex);
        const auto end = std::ranges::find_if_not(text, isHex      ? isHexDigit
                                                        : isNumber ? isDigit
                                                                   : isAlphanumeric);
        body = text.substr(0, end - text.begin());
        rest = text.substr(body.size());
    }

    bool isName() const { return base == 0; }
    bool isParameter() const { return isName() && rest.starts_with('='); }

    int base;              ///< Of a number.
    std::string_view body; ///< The name, or the digits.
    std::string_view rest;
};

/// `decode` appends the character of a reference and takes its end off the rest, or gives false.
template <class Decode>
std::string decoded(std::string_view text, Decode decode)
{
    // Output is never scanned again, so "&amp;lt;" gives "&lt;" and not "<".
    std::string result;
    result.reserve(text.size());
    for (size_t start; (start = text.find('&')) != text.npos;) {
        result += text.substr(0, start);
        Reference reference(text.substr(start));
        if (decode(reference, result)) {
            text = reference.rest;
        } else {
            // Only the '&' is passed over, so the search resumes directly behind it and "&&lt;"
            // still has its second reference decoded. A decode function that gives false must have
            // appended nothing.
            result += '&';
            text.remove_prefix(start + 1);
        }
    }
    result += text;
    return result;
}

bool decodeToLocal(Reference& reference, std::string& result)
{
    std::optional<char> character;
    if (!reference.isName())
        character = SGML_numberedCharacter(reference.body, reference.base);
    else if (const std::optional<int> entity = SGML_find_entity(HTML_dtd, reference.body))
        character = HTML_entityValues(*entity);
    if (!character)
        return false;

    result += *character;
    // The character that ends the reference is swallowed unless outlastsReference() keeps it. The
    // rest is empty when the reference ends the text.
    if (!reference.rest.empty() && !outlastsReference(reference.rest.front()))
        reference.rest.remove_prefix(1);
    return true;
}

/// 0 when the reference names no character.
char32_t codePointOf(const Reference& reference)
{
    constexpr uint32_t firstSurrogate = 0xD800, lastSurrogate = 0xDFFF, lastCodePoint = 0x10FFFF;
    if (reference.isName()) {
        const std::optional<int> entity = SGML_find_entity(HTML_dtd, reference.body);
        return entity ? HTML_dtd.entities[*entity].codePoint : 0;
    }
    // Stays 0 when there are no digits or the number overflows, since from_chars then leaves it
    // alone. Numbers above 0x10FFFF and surrogates such as 0xD800 also give 0.
    uint32_t number = 0;
    std::from_chars(reference.body.data(), reference.body.data() + reference.body.size(), number,
                    reference.base);
    return number > lastCodePoint || (number >= firstSurrogate && number <= lastSurrogate) ? 0 : number;
}

} // namespace

char HTML_entityValues(int entity)
{
    const int codePoint = HTML_dtd.entities[entity].codePoint;
    if (codePoint <= UINT8_MAX)
        return static_cast<char>(codePoint);
    // Of the DTD's entities, only the two wide spaces have no local code.
    const int local = unicode_to_local(codePoint);
    return local ? static_cast<char>(local) : nonBreakingSpace;
}

std::string HTML_decodeReferences(std::string_view text)
{
    return decoded(text, decodeToLocal);
}

std::string HTML_attributeText(std::string_view value)
{
    // Refusing a parameter leaves it as written: in "?a=1&copy=2" the name stays, while "&copy;"
    // is decoded.
    return decoded(value, [](Reference& reference, std::string& result) {
        return !reference.isParameter() && decodeToLocal(reference, result);
    });
}

std::string HTML_attributeURL(std::string_view value)
{
    std::string address = HTML_attributeText(value);
    HTSimplifyAddress(address.data());
    // The address was simplified in place as a C string, so the string still has its old length
    // and must be cut at the NUL.
    address.resize(std::strlen(address.c_str()));
    return address;
}

std::string HTML_formText(std::string_view text, DocumentCode code)
{
    std::string data = decoded(text, [code](Reference& reference, std::string& result) {
        // Both a parameter and a reference without a character come out as 0, and so stay in the
        // data.
        const char32_t codePoint = reference.isParameter() ? 0 : codePointOf(reference);
        if (codePoint == 0 || !appendInCode(result, codePoint, code))
            return false;
        // Only a semicolon is taken off here; any other character behind the reference is kept as
        // data.
        if (reference.rest.starts_with(';'))
            reference.rest.remove_prefix(1);
        return true;
    });
    // An address cannot hold a NUL.
    std::erase(data, '\0');
    return data;
}
