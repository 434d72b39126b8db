/*
 * Loads one document over HTTP or HTTPS, and sends its request again when the server wants
 * credentials or refuses a request line with a version. HTLoadHTTP() resets the status, cache and
 * redirection globals and leaves the rest to a short-lived HTTPLoad. Its run() repeats attempt(),
 * which connects, sends and reads the reply, until a load status comes back instead of nothing.
 * The sink is moved away in deliver(), which ends the load with a status and so runs at most once.
 */
#include "net/http.h"

#include "WWW/mime.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/text.h"
#include "net/connection.h"
#include "net/cookies.h"
#include "net/http_reply.h"
#include "net/http_request.h"

#include <algorithm>
#include <optional>

namespace {

// Also the upper bound for the status of a network error: std::min() with it turns an HTNetErrno()
// of 0 or more into -1 and keeps a lower one, such as -5.
constexpr int noReply = -1;
constexpr int noAddress = -2;
constexpr int unusableAddress = -3;
constexpr int noSecureConnection = -HT_LOADED;

constexpr int handshakeAttempts = 2;
constexpr int maxAuthRetries = 5;

constexpr int unauthorized = 401;
constexpr int cacheableStatuses[] = {200, 203, 300, 301, 410};

/// All that a server from before protocol versions says to a request line that has one.
constexpr std::string_view versionRefused = "Document address invalid or access not authorised";

/// One document's load, which may take several requests.
class HTTPLoad {
public:
    HTTPLoad(std::string_view physical, HTParentAnchor* loading, HTFormat format, StreamPtr destination)
        : physicalAddress(physical),
          server(physical),
          target(HTUsingProxy ? afterFirst(server.path(), '/') : physical),
          documentAddress(loading ? loading->address.view() : physical),
          document(documentAddress),
          anchor(loading),
          output(format),
          sink(std::move(destination))
    {
    }

    int run();

private:
    /// A load status, or nothing when the request is to be sent again.
    using Outcome = std::optional<int>;

    Outcome attempt();
    std::optional<int> connect();
    Outcome takeReply();
    bool retryWithCredentials(const HTTPReply& reply);
    int serverError(const HTTPReply& reply) const;
    int deliver(HTTPReply& reply);

    std::string_view physicalAddress;
    RequestAddress server; ///< Where the connection goes, which may be a proxy.
    RequestAddress target; ///< What the request asks for, which may be a gateway's name for the document.
    std::string_view documentAddress;
    RequestAddress document; ///< Whose credentials and cookies go along, whatever lies on the way.
    HTParentAnchor* anchor;
    HTFormat output;
    StreamPtr sink;

    Connection connection;
    // Never set back to true, so a refused version costs one more request and cannot make run()
    // loop.
    bool withVersion = true;
};

int HTTPLoad::run()
{
    if (!server.hasUsableHost() || !target.hasUsableHost()) {
        HTAlert("HTParseInet( ) can't identify URL's Host.");
        return unusableAddress;
    }
    const CookieRequest cookies(document.host(), document.directory());
    // Counts over all attempts of this load, so it is cleared here and not in attempt().
    HTAuthRetries = 0;
    for (;;) {
        if (const Outcome status = attempt())
            return *status;
        connection.close();
    }
}

HTTPLoad::Outcome HTTPLoad::attempt()
{
    // Before connecting, so that no server is kept waiting while the user types.
    const std::string credentials = HTAuthCompose(document.origin(), document.documentName());
    if (const std::optional<int> failure = connect())
        return failure;

    // Both ends matter: the connection may lead only to a proxy. An http document fetched through
    // an https proxy gives false here, and so does an https document through a plain proxy.
    const bool secure = connection.isSecure() && document.isHttps();
    if (!sendRequest({target, credentials, withVersion, secure},
                     [this](std::string_view bytes) { return connection.write(bytes); })) {
        HTAlert("NETWRITE( ) failed.");
        return std::min(HTNetErrno(), noReply);
    }
    return takeReply();
}

/// The load status of a failure, or nothing.
std::optional<int> HTTPLoad::connect()
{
    const bool secure = server.isHttps();
    for (int tried = 0; tried < handshakeAttempts; ++tried) {
        const ConnectResult result = secure ? connection.open(physicalAddress, "HTTPS", httpsPort)
                                            : connection.open(physicalAddress, "HTTP", httpPort);
        // Only a failed TLS handshake is tried again; a failure to connect ends the load at once.
        if (result != ConnectResult::Connected) {
            HTAlert(result == ConnectResult::NoConnection ? "connect( ) failed."
                                                          : "HTParseInet( ) can't identify URL's Host.");
            return std::min(HTNetErrno(), noReply);
        }
        if (!secure || connection.secure(server.server().host))
            return std::nullopt;
        if (stopStatusOf(connection.slot()) == StopStatus::ByUser)
            break;
    }
    HTAlert("Unable to make secure connection to remote host.");
    return noSecureConnection;
}

HTTPLoad::Outcome HTTPLoad::takeReply()
{
    HTTPReply reply([this](std::span<char> buffer) { return connection.read(buffer); });
    if (!reply.readStatusLine())
        return noReply;
    // This must come before the test for a status line, because the refusal is bare text without
    // one and would be delivered as the document.
    if (withVersion && reply.firstLine() == versionRefused) {
        HTAlert("This looks like an old buggy server.");
        withVersion = false;
        return std::nullopt;
    }
    if (!reply.hasStatusLine())
        return deliver(reply);

    // Returns before the header is read: the first line is all that the error message needs.
    if (replyClass() == StatusClass::ServerError)
        return serverError(reply);
    if (replyClass() < StatusClass::Success || replyClass() > StatusClass::ServerError)
        HTAlert("Unknown status reply from server!");
    if (std::count(std::begin(cacheableStatuses), std::end(cacheableStatuses), HTHTTPStatus))
        HTCacheFlags = 0;

    if (!reply.readHeader())
        return noReply;
    // Needs the header, which HTAuthRetry() is given, so it follows readHeader(). Without a retry,
    // the page that came with the 401 is delivered like any other.
    if (HTHTTPStatus == unauthorized && retryWithCredentials(reply))
        return std::nullopt;
    return deliver(reply);
}

bool HTTPLoad::retryWithCredentials(const HTTPReply& reply)
{
    // Counted before the comparison, so the first five 401 replies may lead to a retry, and the
    // sixth is given up without asking HTAuthRetry().
    if (++HTAuthRetries <= maxAuthRetries && HTAuthRetry(reply.headerText()))
        return true;
    HTAlert("Access authorization problem.");
    return false;
}

int HTTPLoad::serverError(const HTTPReply& reply) const
{
    const std::string host(target.server().hostAndPort);
    return HTLoadError(HTHTTPStatus, formatted("HTTP server at %s replies:\n%s", host.c_str(),
                                               std::string(reply.firstLine()).c_str()));
}

int HTTPLoad::deliver(HTTPReply& reply)
{
    s_download_slot = connection.slot();
    const int status = reply.handOver(documentAddress, anchor, output, std::move(sink));
    const StopStatus stop = stopStatusOf(connection.slot());
    // Esc among the cookies of a redirection ends the load, not just this reply.
    if (stop == StopStatus::ByUser && HTRedirectLocation) {
        HTRedirectLocation.reset();
        return noReply;
    }
    // A transfer that is being discarded is expected to be short, so its length is not checked.
    if (status == HT_LOADED && stop != StopStatus::Discarding)
        reply.checkLength();
    return status;
}

} // namespace

int HTLoadHTTP(std::string_view address, HTParentAnchor* anchor, HTFormat output, StreamPtr sink)
{
    // Reset before the address is looked at, so that even a failed call leaves nothing of the
    // previous load in these globals.
    HTHTTPStatus = 0;
    HTCacheFlags = CacheFlag::Status;
    HTRedirectLocation.reset();
    if (address.empty()) {
        HTAlert("HTLoadHTTP( ) called with no URL specified.");
        return noAddress;
    }
    return HTTPLoad(address, anchor, output, std::move(sink)).run();
}
