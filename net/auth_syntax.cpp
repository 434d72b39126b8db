#include "net/auth_syntax.h"

#include "WWW/htstring.h"
#include "WWW/mime_header.h"
#include "base/text.h"

#include <algorithm>

namespace {

constexpr std::string_view schemeNames[authSchemeCount] = {"UNKNOWN", "None",       "Basic",
                                                           "Pubkey",  "KerberosV4", "KerberosV5"};

constexpr size_t maxParameters = 64;

/// Takes a value, quoted or not, and the comma behind it off the front of `rest`.
std::string_view takeValue(std::string_view& rest)
{
    rest = withoutLeadingBlanks(rest);
    if (!rest.starts_with('"'))
        return trimmed(takeField(rest, ','));

    rest.remove_prefix(1);
    const std::string_view value = takeField(rest, '"');
    rest = withoutLeadingBlanks(rest);
    if (rest.starts_with(','))
        rest.remove_prefix(1);
    return value;
}

std::optional<std::string> kept(std::optional<std::string_view> text)
{
    return text ? std::optional(std::string(text->substr(0, maxKeptLength))) : std::nullopt;
}

void HTPairList_add(HTPairList& pairs, std::string_view name, std::string_view value)
{
    pairs.emplace(pairs.begin(), name, value);
}

/// A line of a challenge, with its continuation lines: "Name: word parameters".
struct ChallengeLine {
    HeaderField field;
    std::string word;
    std::string parameters;
};

/// Takes the next line that has a word off the front of a header.
std::optional<ChallengeLine> HTAuthGetLine(std::string_view& header)
{
    while (const auto field = takeHeaderField(header)) {
        std::string value = field->value();
        char* rest = value.data();
        if (const char* word = HTNextField(&rest))
            return ChallengeLine{*field, word, rest ? rest : ""};
    }
    return std::nullopt;
}

} // namespace

AuthScheme HTAuthSchemeNumber(std::string_view name)
{
    for (size_t number = 0; number < authSchemeCount; ++number)
        if (startsWithIgnoringCase(name, schemeNames[number]))
            return static_cast<AuthScheme>(number);
    return AuthScheme::Unknown;
}

std::string_view HTAuthSchemeName(AuthScheme scheme)
{
    return schemeNames[static_cast<size_t>(scheme)];
}

AuthChallenge::AuthChallenge(std::string_view header)
{
    while (const auto line = HTAuthGetLine(header)) {
        if (line->field.is("WWW-Protection-Template"))
            protectionTemplate = kept(line->word);
        const AuthScheme scheme =
            line->field.is("WWW-Authenticate") ? HTAuthSchemeNumber(line->word) : AuthScheme::Unknown;
        if (scheme != AuthScheme::Unknown)
            schemes.set(static_cast<size_t>(scheme));
        if (scheme == AuthScheme::Basic)
            realm = kept(HTPairList_lookup(HTAuthParseArgs(line->parameters), "realm"));
    }
}

HTPairList HTAuthParseArgs(std::string_view text)
{
    HTPairList pairs;
    while (pairs.size() < maxParameters && !withoutLeadingBlanks(text).empty()) {
        if (contains(beforeFirst(text, ','), "=")) {
            const std::string_view name = trimmed(takeField(text, '='));
            HTPairList_add(pairs, name, takeValue(text));
        } else {
            HTPairList_add(pairs, std::to_string(pairs.size() + 1), trimmed(takeField(text, ',')));
        }
    }
    return pairs;
}

std::optional<std::string_view> HTPairList_lookup(const HTPairList& pairs, std::string_view name)
{
    for (const auto& [pairName, value] : pairs)
        if (startsWithIgnoringCase(pairName, name))
            return value;
    return std::nullopt;
}

bool HTAuthTemplateMatch(std::string_view pattern, std::string_view path)
{
    const auto [inPattern, inPath] = std::mismatch(pattern.begin(), pattern.end(), path.begin(), path.end());
    if (inPattern == pattern.end())
        return inPath == path.end();
    return *inPattern == '*' &&
           std::string_view(inPath, path.end()).ends_with(std::string_view(inPattern + 1, pattern.end()));
}

std::string HTAuthMakeTemplate(std::string_view path)
{
    const std::string_view directory = path.substr(0, path.rfind('/') + 1);
    std::string pattern(directory.size() + 1, '*');
    directory.copy(pattern.data(), directory.size());
    return pattern;
}

std::string HTBase64Encode(std::string_view bytes)
{
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr size_t groupBytes = 3;
    constexpr size_t groupDigits = 4;

    std::string text;
    for (size_t start = 0; start < bytes.size(); start += groupBytes) {
        const std::string_view group = bytes.substr(start, groupBytes);
        uint32_t bits = 0;
        for (size_t i = 0; i < groupBytes; ++i)
            bits = bits << 8 | (i < group.size() ? static_cast<uint8_t>(group[i]) : 0);
        for (size_t i = 0; i < groupDigits; ++i)
            text += i <= group.size() ? alphabet[(bits >> 6 * (groupDigits - 1 - i)) % alphabet.size()] : '=';
    }
    return text;
}
