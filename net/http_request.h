/// Composing an HTTP request. Nothing in an address or a referer can add a line or a word to it.
#pragma once

#include "WWW/parse.h"
#include "net/auth.h"

#include <functional>

/// An address, taken apart. Parts that are missing, or of an address that is too long, are empty.
class RequestAddress {
public:
    explicit RequestAddress(std::string_view address);

    /// False when the host is missing, or has blanks or control bytes in it.
    bool hasUsableHost() const;

    std::string_view scheme() const { return access; }
    bool isHttps() const;
    HostPart server() const { return HostPart(hostPart); }
    /// Without user and port, and cut to a reasonable length.
    std::string_view host() const;
    /// With its leading '/' and its query.
    std::string_view path() const { return absolutePath; }

    /// The path up to its last '/', as it is sent; a very long one is cut.
    std::string directory() const;

    Origin origin() const;
    /// The name by which authorization knows the document.
    std::string_view documentName() const;

private:
    HeapString access;
    HeapString hostPart;
    HeapString absolutePath;
};

struct HTTPRequest {
    const RequestAddress& target;
    std::string_view authorization = {}; ///< The whole line without its end, or nothing.
    bool withVersion = true;
    bool secure = false; ///< It travels through TLS, so Secure cookies may go with it.
};

/// Takes some bytes, and tells whether it could.
using ByteSink = std::function<bool(std::string_view bytes)>;

/// Sends the request, shaped by the flags of base/request.h and by `HTUsingProxy`: in one piece when it is of
/// the usual size, else in several.
bool sendRequest(const HTTPRequest& request, const ByteSink& sink);

/// Writes an address with its blanks, its control bytes and the characters of `alsoEscaped` as %XX.
void writeEscaped(std::string_view address, std::string_view alsoEscaped,
                  const std::function<void(std::string_view)>& write);
