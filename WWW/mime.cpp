/*
 * Splits an HTTP reply as it streams in: the header is collected and read, and the body goes on to
 * a stream chosen from what the header announced. HTMIME_write feeds the header until it is
 * complete; then startBody notes the known fields and builds the target, which gets the remaining
 * bytes. The findings leave through globals such as HTCacheFlags, HTRedirectLocation and
 * HTUtf8Mode. HTHTTPStatus must be set before the header ends, because the redirection decisions
 * read it.
 */
#include "WWW/mime.h"

#include "WWW/hooks.h"
#include "WWW/mime_header.h"
#include "WWW/parse.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/settings.h"
#include "base/text.h"

namespace {

struct MIMEParser : HTStream {
    ParentRef anchor;
    StreamPtr sink;
    HTFormat outputFormat;

    HeaderText header = {};
    StreamPtr target = {}; ///< Null while the header lasts, and when the body is dropped.
    int cookieCount = 0;
};

std::string withoutBlanks(std::string_view text)
{
    std::string result(text);
    std::erase_if(result, isBlank);
    return result;
}

void noteCacheControl(MIMEParser&, std::string_view value)
{
    const std::string directives = withoutBlanks(value);
    // Blanks are gone by now, so "private, max-age = 0" gives the directives "private" and
    // "max-age=0". Each is compared whole, and flags are only added.
    for (std::string_view rest = directives; !rest.empty();) {
        const std::string_view directive = takeField(rest, ',');
        if (equalsIgnoringCase(directive, "no-cache"))
            HTCacheFlags |= CacheFlag::NoCache;
        else if (equalsIgnoringCase(directive, "max-age=0"))
            HTCacheFlags |= CacheFlag::NoAge;
    }
}

void noteContentLength(MIMEParser&, std::string_view value)
{
    if (const std::string_view length = leadingToken(value); !length.empty())
        capfprtf(stdout, Message::ContentLength, length);
}

void noteCharset(MIMEParser&, std::string_view value)
{
    // For "text/html; charset=UTF-8" the token is "text/html", and what remains becomes
    // ";charset=UTF-8". Only the first parameter can match.
    const std::string parameters = withoutBlanks(value.substr(leadingToken(value).size()));
    if (HTUtf8Mode == Utf8Mode::Off && startsWithIgnoringCase(parameters, ";charset=utf-8"))
        HTUtf8Mode = Utf8Mode::AtCharacter;
}

void noteExpires(MIMEParser&, std::string_view value)
{
    if (ckdatcmp(value) <= 0)
        HTCacheFlags |= CacheFlag::Expired;
}

void noteLocation(MIMEParser&, std::string_view value)
{
    if (replyClass() != StatusClass::Redirection)
        return;
    // The count rises even when the address is refused for its length. Counts 0 to 5 pass; from
    // the seventh on no location is set, which startBody reports when none is there.
    if (HTRedirectCount++ < maxRedirections && value.size() <= maxAddressLength)
        HTRedirectLocation = std::string(value);
}

void notePragma(MIMEParser&, std::string_view value)
{
    if (equalsIgnoringCase(leadingToken(value), "no-cache"))
        HTCacheFlags |= CacheFlag::Pragma;
}

void noteCookie(MIMEParser& parser, std::string_view value)
{
    const bool storing = cookiemode & Mode::Active;
    // Each cookie rewrites a file, so the user gets a turn between them.
    if (storing && parser.cookieCount++ > 0)
        s_yield();
    // ckstore runs only when storing is on. Monitoring then shows the cookies for which it gives
    // more than 0; without storing it shows them all.
    if ((!storing || ckstore(value) > 0) && (cookiemode & Mode::Monitoring))
        capfprtf(stdout, Message::Audit, " Set-Cookie: ", value);
}

constexpr struct {
    std::string_view name;
    void (*note)(MIMEParser&, std::string_view value);
} knownFields[] = {
    {"Cache-Control", noteCacheControl}, {"Content-Length", noteContentLength},
    {"Content-Type", noteCharset},       {"Expires", noteExpires},
    {"Location", noteLocation},          {"Pragma", notePragma},
    {"Set-Cookie", noteCookie},
};

void noteFields(MIMEParser& parser)
{
    std::string_view rest = parser.header.text();
    while (const auto field = takeHeaderField(rest)) {
        for (const auto& known : knownFields) {
            if (!field->is(known.name))
                continue;
            if (const std::string value = field->value(); !value.empty())
                known.note(parser, value);
        }
    }
}

void startBody(MIMEParser& parser)
{
    noteFields(parser);
    if (replyClass() == StatusClass::Redirection) {
        // The target stays null, so HTMIME_write drops the body; the sink is released with the
        // parser.
        if (HTRedirectLocation)
            return;
        HTAlert("Redirection error or probable loop.");
    }
    const HTFormat format = downloadMode ? Format::unknown() : announcedFormat(parser.header.text());
    parser.target = HTStreamStack(format, parser.outputFormat, std::move(parser.sink), parser.anchor.get());
}

void HTMIME_write(MIMEParser* parser, std::string_view bytes)
{
    if (parser->header.wantsMore()) {
        // A header whose empty line has only its CR so far counts as complete but still wants a
        // byte, in case an LF follows. Without this flag that next write would call startBody
        // again, with the sink already moved away.
        const bool wasComplete = parser->header.isComplete();
        parser->header.take(bytes);
        if (parser->header.isTooLong())
            loadCutShort = true;
        else if (!wasComplete && parser->header.isComplete())
            startBody(*parser);
    }
    // take() has removed the header's share from the front, so one write can both end the header
    // and deliver the first bytes of the body.
    if (parser->target && !bytes.empty())
        parser->target->write(bytes);
}

void HTMIME_put_character(MIMEParser* parser, char c)
{
    HTMIME_write(parser, {&c, 1});
}

void HTMIME_put_string(MIMEParser* parser, const char* text)
{
    HTMIME_write(parser, text);
}

void HTMIME_free(MIMEParser* parser)
{
    // The lines that did arrive still count: they may say where to go instead.
    if (parser->header.wantsMore() && !parser->header.isComplete()) {
        noteFields(*parser);
        capfprtf(stderr, Message::HeaderEnded);
        loadCutShort = true;
    }
    delete parser;
}

void HTMIME_abort(MIMEParser* parser, int error)
{
    // Before the body starts the sink is the stream to abort, afterwards the target that took it
    // over.
    abortStream(std::move(parser->target), error);
    abortStream(std::move(parser->sink), error);
    delete parser;
}

constexpr HTStreamClass mimeParserClass = {
    "MIMEParser",
    slot<HTMIME_free>,
    slot<HTMIME_abort>,
    slot<HTMIME_put_character>,
    slot<HTMIME_put_string>,
    slot<HTMIME_write>,
};

} // namespace

HTFormat announcedFormat(std::string_view header)
{
    const std::string type = headerToken(header, "Content-Type");
    if (type.empty())
        return Format::plainText();
    // The token is in lower case, so "WWW/..." is caught as well. A type for which
    // HTAtom_forForeign gives none also becomes unknown.
    const HTFormat format = type.starts_with("www/") ? nullptr : HTAtom_forForeign(type);
    return format ? format : Format::unknown();
}

StreamPtr HTMIMEConvert(const HTPresentation& presentation, HTParentAnchor* anchor, StreamPtr sink)
{
    return StreamPtr(
        new MIMEParser{{&mimeParserClass}, ParentRef(anchor), std::move(sink), presentation.rep_out});
}
