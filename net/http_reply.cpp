/*
 * Takes an HTTP reply apart and passes its body to a stream stack. Received bytes gather in
 * `unread`; the status line and the header are removed from its front as they are understood, and
 * what is left over is the start of the body. A reply without a status line sets `bareFormat`,
 * which then decides how the body is treated. The status, the redirection and the cut-short mark
 * are globals shared with the rest of the load.
 */
#include "net/http_reply.h"

#include "WWW/access.h"
#include "WWW/copy.h"
#include "WWW/mime.h"
#include "WWW/parse.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/text.h"
#include "net/http_request.h"

#include <algorithm>

namespace {

constexpr std::string_view protocolName = "HTTP/";
constexpr size_t readSize = 1024;
// Tested before each read, so `unread` can grow to 2047 + 1024 = 3071 bytes before the search for
// a line end is given up.
constexpr size_t maxFirstLineLength = 2047;
constexpr size_t maxVersionLength = 20;

/// So many bytes tell an old server's text from binary data.
constexpr size_t sampleLength = 20;

constexpr int noContent = 204;
constexpr int notModified = 304;

bool readFailed()
{
    HTAlert("Unexpected network read error on response.");
    return false;
}

/// The number in a line such as "HTTP/1.0 200 OK".
std::optional<int> statusIn(std::string_view line)
{
    constexpr int64_t beyondEveryStatus = 1000;

    line = withoutLeadingBlanks(line);
    // For "HTTP/1.0 200 OK" the version is "HTTP/1.0" and the number 200. In a short line without
    // blanks the version takes everything, and the empty number means that there is no status.
    const std::string_view version = line.substr(0, std::min(line.find_first_of(" \t"), maxVersionLength));
    const std::string_view number = withoutLeadingBlanks(line.substr(version.size()));
    if (!version.starts_with(protocolName) || number.empty() || !isDigit(number.front()))
        return std::nullopt;
    // Capped before the cast, so that a number too large for an int becomes 1000, which is no
    // valid status.
    return static_cast<int>(std::min(leadingNumber(number), beyondEveryStatus));
}

bool isShown(HTFormat format)
{
    return format == Format::html() || format == Format::plainText();
}

} // namespace

int HTTPReply::readMore()
{
    char buffer[readSize];
    const int count = source(buffer);
    if (count > 0)
        unread.append(buffer, static_cast<size_t>(count));
    return count;
}

bool HTTPReply::readStatusLine()
{
    HTHTTPStatus = 0;
    while (!contains(unread, "\n") && unread.size() <= maxFirstLineLength) {
        // Noted before the read, so that the sample is judged just once, on the read that brings
        // it to 20 bytes.
        const bool sampled = unread.size() >= sampleLength;
        const int count = readMore();
        // The end of input counts as a failure only when nothing came at all; otherwise what came
        // is taken as the first line.
        if (count < 0 || unread.empty())
            return readFailed();
        if (count == 0)
            break;
        if (!sampled && unread.size() >= sampleLength && !unread.starts_with(protocolName)) {
            HTAlert("This looks like an old 0.9 server.");
            // Binary data has no first line, so `line` stays empty and all bytes remain in
            // `unread` for the body.
            if (!std::all_of(unread.begin(), unread.begin() + sampleLength, isAscii)) {
                bareFormat = Format::unknown();
                return true;
            }
        }
    }
    interpretFirstLine();
    return true;
}

void HTTPReply::interpretFirstLine()
{
    std::string_view rest = unread;
    line = takeField(rest, '\n');
    if (line.ends_with('\r'))
        line.pop_back();

    if (const std::optional<int> status = statusIn(line)) {
        HTHTTPStatus = *status;
        // Only a real status line is removed. The first line of a bare reply belongs to its
        // document and must stay in `unread`.
        unread.erase(0, unread.size() - rest.size());
    } else {
        bareFormat = Format::html();
        HTRedirectCount = 0;
    }
}

bool HTTPReply::readHeader()
{
    for (;;) {
        std::string_view rest = unread;
        header.take(rest);
        unread.erase(0, unread.size() - rest.size());
        if (!header.wantsMore())
            return !header.isTooLong();
        if (const int count = readMore(); count <= 0)
            return count == 0 || readFailed();
    }
}

/// Whether the reply bypasses the MIME parser, which would otherwise follow it elsewhere or report it broken.
bool HTTPReply::goesStraightToFile() const
{
    // A redirection that can still be followed must pass the MIME parser; once HTRedirectCount
    // reaches the limit, the reply is saved like any other.
    const bool mayRedirect = replyClass() == StatusClass::Redirection && HTRedirectCount < maxRedirections;
    return downloadMode && !mayRedirect && (bareFormat || header.isComplete());
}

HTFormat HTTPReply::bodyFormat() const
{
    return bareFormat ? bareFormat : announcedFormat(header.text());
}

/// The BASE line keeps the links of a saved page working.
void HTTPReply::writePreamble(HTStream& stream, std::string_view address) const
{
    stream.write("<BASE HREF=\"");
    writeEscaped(displayableAddress(address), "\"<>", [&](std::string_view bytes) { stream.write(bytes); });
    stream.write(bareFormat ? "\">\r\n\r\n" : "\">\n");

    std::string_view rest = header.text();
    // Cookies are left out, so they do not end up in the saved page. Whatever follows the last
    // field is written as it is.
    while (const auto field = takeHeaderField(rest))
        if (!field->is("Set-Cookie"))
            stream.write(field->lines);
    stream.write(rest);
}

void HTTPReply::copyBody(HTStream& stream)
{
    // Part of the body usually arrives together with the header and already waits in `unread`. It
    // is counted too, or checkLength() would report whole transfers as short. A failed read, with
    // its negative count, adds nothing.
    bodyLength = std::ssize(unread);
    if (!unread.empty())
        stream.write(unread);
    copyToStream(
        [this](std::span<char> buffer) {
            const int count = source(buffer);
            bodyLength += std::max(count, 0);
            return count;
        },
        stream);
}

int HTTPReply::handOver(std::string_view address, HTParentAnchor* anchor, HTFormat output, StreamPtr sink)
{
    // A page that is shown tells of the error itself; a file would pass for the one that was asked for.
    if (replyClass() == StatusClass::ClientError && (downloadMode || !isShown(bodyFormat())))
        HTAlert("The server replies: " + line);

    const bool toFile = goesStraightToFile();
    const HTFormat format = toFile ? Format::unknown() : bareFormat ? bareFormat : Format::mime();
    StreamPtr stream = HTStreamStack(format, output, std::move(sink), anchor);
    if (!stream) {
        const std::string message = HTCantConvertMessage(format, output);
        cap_fprintf(stderr, "HTTP: %s\n", message.c_str());
        return HTLoadError(LoadError::NoConversion, message);
    }

    if (toFile && bodyFormat() == Format::html())
        writePreamble(*stream, address);
    else if (format == Format::html())
        stream = HTNetToText(std::move(stream));
    else if (format == Format::mime())
        stream->write(header.text());

    // Once a redirection is set, the body of this reply is not wanted and is left unread.
    if (!HTRedirectLocation)
        copyBody(*stream);
    return HT_LOADED;
}

void HTTPReply::checkLength() const
{
    // 204 and 304 replies have no body, whatever length they announce, and a load already marked
    // as cut short is not reported twice.
    if (loadCutShort || HTRedirectLocation || HTHTTPStatus == noContent || HTHTTPStatus == notModified)
        return;
    const int64_t announced = leadingNumber(headerToken(header.text(), "Content-Length"));
    if (bodyLength >= announced)
        return;
    HTAlert(formatted("The transfer ended short: %lld of %lld bytes came.",
                      static_cast<long long>(bodyLength), static_cast<long long>(announced)));
    loadCutShort = true;
}
