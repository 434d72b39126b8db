/// Access authorization: remembers which documents a server protects, asks the user for a name and a
/// password, and composes Basic credentials. These live in memory for the run and are never written anywhere.
#pragma once

#include <string>
#include <string_view>

/// Whose credentials they are: always the document's own server, never a proxy or a gateway.
struct Origin {
    std::string scheme;
    std::string host;
    int port = 0;

    bool operator==(const Origin&) const = default;
};

/// The 401 replies of this load since the user last asked for another try.
inline int HTAuthRetries = 0;

/// The Authorization line, without a line end, for a document, whose name has no leading '/'; or the empty
/// text. Asks the user when it has to.
std::string HTAuthCompose(const Origin& origin, std::string_view document);

/// Takes the header of a 401 reply to the request of the last HTAuthCompose(), and tells whether to send that
/// request again.
bool HTAuthRetry(std::string_view header);
