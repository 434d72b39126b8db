/*
 * Composes an HTTP request and sends it through a sink. RequestAddress splits an address into
 * scheme, host and path, from which the request line, the Host line and the keys for cookies and
 * authorization are made. sendRequest() lets one helper after another add its lines to a
 * RequestWriter, which passes full pieces on and remembers any failure until the last flush().
 * Addresses go through writeEscaped(), so that blanks and control bytes in them cannot break a
 * line apart.
 */
#include "net/http_request.h"

#include "WWW/access.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/run_state.h"
#include "base/settings.h"
#include "base/text.h"
#include "net/cookie_record.h"
#include "net/cookies.h"

#include <algorithm>

namespace {

constexpr size_t maxHostLength = 200;

// A blank would end a word of the request line, and a CR or LF the line itself.
bool endsAWord(char c)
{
    return isBlank(c) || isControl(c);
}

/// Collects a request, which may be larger than any one allocation, and sends it a piece at a time.
class RequestWriter {
public:
    // Only a reference to the sink is kept, so the sink must outlive the writer.
    explicit RequestWriter(const ByteSink& destination) : sink(destination) { piece.reserve(pieceSize); }

    RequestWriter& add(std::string_view bytes)
    {
        while (!bytes.empty()) {
            // A full piece is sent only when more bytes follow. Adding 20000 bytes to an empty
            // writer sends 16384 and keeps 3616 for the next flush().
            if (piece.size() == pieceSize)
                flush();
            const std::string_view part = bytes.substr(0, pieceSize - piece.size());
            piece += part;
            bytes.remove_prefix(part.size());
        }
        return *this;
    }

    RequestWriter& addAddress(std::string_view address, std::string_view alsoEscaped = "")
    {
        writeEscaped(address, alsoEscaped, [this](std::string_view bytes) { add(bytes); });
        return *this;
    }

    RequestWriter& addLine(std::string_view text) { return add(text).add(lineEnd); }

    /// Whether everything so far has been sent.
    bool flush()
    {
        // After one failure the sink is not called again, so no later piece can follow a gap.
        // add() ignores the result because `good` keeps it.
        good = good && sink(piece);
        piece.clear();
        return good;
    }

private:
    static constexpr size_t pieceSize = 16384;

    const ByteSink& sink;
    std::string piece;
    bool good = true;
};

void addRequestLine(RequestWriter& out, const HTTPRequest& request)
{
    const RequestAddress& target = request.target;
    out.add(postFlag ? "POST " : "GET ");
    if (HTUsingProxy) {
        const HostPart server = target.server();
        out.addAddress(target.scheme()).add("://");
        // Only for FTP does the proxy log in on our behalf. It would take a '?' for the end of the host.
        if (target.scheme() == "ftp" && !server.userInfo.empty())
            out.addAddress(server.userInfo, "?").add("@");
        out.addAddress(server.hostAndPort);
    }
    out.addAddress(target.path()).addLine(request.withVersion ? " HTTP/1.0" : "");
}

void addHost(RequestWriter& out, const RequestAddress& target)
{
    const int port = target.server().port;
    out.add("Host: ").add(target.host()).addLine(port != 0 ? formatted(":%d", port) : "");
}

void addUserAgent(RequestWriter& out)
{
    // The flag serves a single request: reading it also clears it.
    if (std::exchange(compatUserAgent, false))
        out.addLine("User-Agent: Mozilla/3.0b (compatible; Quor-v-e-l)");
    else
        out.addLine(formatted("User-Agent: %s/%s  qvlnet/%s", agentName.c_str(), agentVersion.c_str(),
                              HTLibraryVersion));
}

/// A referer names the page and not who read it, so the user and password before the host are left out.
std::string withoutUserInfo(std::string_view address)
{
    constexpr std::string_view hostStart = "://";
    const size_t start = address.find(hostStart);
    if (start == address.npos)
        return std::string(address);
    const size_t hostBegin = start + hostStart.size();
    const std::string_view hostText =
        address.substr(hostBegin, address.find_first_of("/?#", hostBegin) - hostBegin);
    const HostPart server(hostText);
    if (server.hostAndPort.size() == hostText.size())
        return std::string(address);
    return joined(
        {address.substr(0, hostBegin), server.hostAndPort, address.substr(hostBegin + hostText.size())});
}

void addReferer(RequestWriter& out, const RequestAddress& target)
{
    if (!(refmode & Mode::AnyState) || !refererString)
        return;
    // The address of a secure page is as private as the page.
    if (startsWithIgnoringCase(*refererString, "https:") && !target.isHttps())
        return;
    const std::string referer = withoutUserInfo(displayableAddress(*refererString));
    out.add("Referer: ").addAddress(referer).add(lineEnd);
    if (refmode & Mode::RefererAudit)
        capfprtf(stdout, Message::Audit, " Referer: ", referer);
}

void addCookies(RequestWriter& out, bool secure)
{
    // No line end is added here, so ckheader() has to supply whole lines with theirs. An empty
    // result adds nothing.
    const std::string line = ckheader(!secure);
    out.add(line);
    if (!line.empty() && (cookiemode & Mode::Monitoring))
        capfprtf(stdout, Message::Audit, "", withoutTrailingBlanks(line));
}

} // namespace

RequestAddress::RequestAddress(std::string_view address)
    : access(resolveAddress(address, "", Parse::Access)),
      hostPart(resolveAddress(address, "", Parse::Host | Parse::KeepDefaultPort)),
      absolutePath(resolveAddress(address, "", Parse::Path | Parse::Punctuation))
{
}

bool RequestAddress::hasUsableHost() const
{
    // addHost() writes the host unescaped, so this test has to pass before a request is sent. It
    // looks at the whole text with its port, not at the shortened host().
    const std::string_view written = server().hostAndPort;
    return !host().empty() && absolutePath && std::none_of(written.begin(), written.end(), endsAWord);
}

bool RequestAddress::isHttps() const
{
    return equalsIgnoringCase(scheme(), "https");
}

std::string_view RequestAddress::host() const
{
    return server().host.substr(0, maxHostLength);
}

std::string RequestAddress::directory() const
{
    // The query goes first, since it may contain a '/': "/a/b.html?x=/c" gives "/a/". Without any
    // '/', rfind() + 1 wraps to 0 and the directory is empty.
    const std::string_view file = beforeFirst(path(), '?');
    // No cookie has a longer path than a record can hold.
    const std::string_view written = file.substr(0, std::min(file.rfind('/') + 1, maxCookieRecordLength));
    std::string sent;
    writeEscaped(written, "", [&](std::string_view bytes) { sent += bytes; });
    return sent;
}

Origin RequestAddress::origin() const
{
    const int port = server().port;
    const int defaultPort = isHttps() ? httpsPort : scheme() == "ftp" ? ftpPort : httpPort;
    // The default port is filled in, so that an address without a port and one that spells out the
    // default have the same origin.
    return {std::string(scheme()), std::string(host()), port > 0 ? port : defaultPort};
}

std::string_view RequestAddress::documentName() const
{
    // "/docs/a.html?q=1" is known as "docs/a.html", and the root "/" as "*".
    const std::string_view name = afterFirst(beforeFirst(path(), '?'), '/');
    return name.empty() ? "*" : name;
}

bool sendRequest(const HTTPRequest& request, const ByteSink& sink)
{
    RequestWriter out(sink);
    addRequestLine(out, request);
    addHost(out, request.target);
    out.addLine("Accept: image/gif, image/jpeg, */*").addLine("Accept-Language: en");
    addUserAgent(out);
    addReferer(out, request.target);
    addCookies(out, request.secure);
    if (!request.authorization.empty())
        out.addLine(request.authorization);
    if (postFlag) {
        out.addLine("Content-Type: application/x-www-form-urlencoded");
        out.addLine(formatted("Content-Length: %zu", postBody.size()));
    }
    out.add(lineEnd);
    if (postFlag)
        out.add(postBody);
    // Also false when an earlier piece failed.
    return out.flush();
}

void writeEscaped(std::string_view address, std::string_view alsoEscaped,
                  const std::function<void(std::string_view)>& write)
{
    // A '%' is not escaped unless `alsoEscaped` names it, so an address that already has %20 in it
    // keeps it. "a b" is written as "a", "%20" and "b".
    const auto isEscaped = [&](char c) { return endsAWord(c) || alsoEscaped.find(c) != alsoEscaped.npos; };
    for (auto start = address.begin();;) {
        const auto end = std::find_if(start, address.end(), isEscaped);
        write({start, end});
        if (end == address.end())
            return;
        // Without the cast a byte above 127 could be negative and print as eight digits.
        write(formatted("%%%02X", static_cast<unsigned char>(*end)));
        start = end + 1;
    }
}
