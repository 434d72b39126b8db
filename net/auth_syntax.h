/// The texts of access authorization: challenges, protection templates and Base64.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// From Basic on, in the order of preference.
enum class AuthScheme { Unknown, None, Basic, Pubkey, KerberosV4, KerberosV5 };
constexpr size_t authSchemeCount = 6;

/// A name that begins with a scheme's, in any case, counts as it.
AuthScheme HTAuthSchemeNumber(std::string_view name);
std::string_view HTAuthSchemeName(AuthScheme scheme);

/// A realm and a template outlast the reply, so a server's are cut to this.
constexpr size_t maxKeptLength = 1024;

/// What the header of a 401 reply asks for.
struct AuthChallenge {
    explicit AuthChallenge(std::string_view header);

    std::bitset<authSchemeCount> schemes;
    std::optional<std::string> realm; ///< Of the Basic scheme, the only one that we can answer.
    std::optional<std::string> protectionTemplate;
};

/// Names and values, newest first.
using HTPairList = std::vector<std::pair<std::string, std::string_view>>;

/// The first few dozen parameters of a challenge. One without '=' is named by its number, from 1.
HTPairList HTAuthParseArgs(std::string_view text);

/// The value of the first pair whose name begins with `name`, ignoring case.
std::optional<std::string_view> HTPairList_lookup(const HTPairList& pairs, std::string_view name);

/// A template names documents, which have no leading '/'. One '*' in it stands for any text.
bool HTAuthTemplateMatch(std::string_view pattern, std::string_view path);

/// The template for everything in and below a document's directory.
std::string HTAuthMakeTemplate(std::string_view path);

std::string HTBase64Encode(std::string_view bytes);
