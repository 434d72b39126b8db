/*
 * Feeds replies to the MIME parser and checks the body, the format and the globals it leaves
 * behind. parse() clears the state of the previous reply, writes the new one in pieces and
 * releases the stream, which is how the parser learns that the reply is over. Results and messages
 * are therefore looked at only after it returns.
 */
#include "WWW/mime.h"

#include "WWW/mime_header.h"
#include "base/request.h"
#include "base/settings.h"
#include "tests/support/caught_body.h"
#include "tests/support/desktop.h"

using testing::HasSubstr;

namespace {

class MimeParser : public DesktopTest {
protected:
    void parse(std::string_view reply, int status = 200, size_t pieceSize = 4096)
    {
        HTHTTPStatus = status;
        HTCacheFlags = HTUtf8Mode = 0;
        HTRedirectLocation.reset();
        body.format = body.bytes = "";
        const StreamPtr stream = HTStreamStack(Format::mime(), body.output, nullptr, nullptr);
        for (size_t start = 0; start < reply.size(); start += pieceSize)
            stream->write(reply.substr(start, pieceSize));
    }

    CaughtBody body;
};

TEST_F(MimeParser, TheBodyBeginsBehindTheEmptyLineHoweverTheBytesArrive)
{
    // Line ends behind the empty line belong to the body and must survive. A header may end in
    // bare CRs, but then the body cannot begin with LF, which would join the last CR. A body
    // longer than its announced length is kept whole.
    const struct {
        std::string header;
        std::string body;
    } cases[] = {
        {"Content-Type: a/b\r\n\r\n", "\r\nbody\r\n"},
        {"Content-Type: a/b\n\n", "\nbody"},
        {"Content-Type: a/b\r\r", "body"},
        {"Content-Type: a/b\n\r\n", "\nbody"},
        {"Content-Type:\r\n\ta/b\r\nContent\r\n\r\n", "body"},
        {"Con\r\nContent-Type: a/b\r\nContent-Length: 1\r\n\r\n", "more than announced"},
    };
    for (const auto& [header, text] : cases) {
        // Single bytes put a break inside every line end and header name; with 100 each of these
        // replies arrives in one write.
        for (size_t pieceSize : {1, 100}) {
            parse(header + text, 200, pieceSize);
            EXPECT_EQ(body.format, "a/b") << header;
            EXPECT_EQ(body.bytes, text) << header;
        }
    }
    EXPECT_FALSE(loadCutShort);
}

TEST_F(MimeParser, TheContentTypeChoosesFormatAndCharacterSet)
{
    // The character set counts only as the first parameter, so "level=1" in front hides it. A
    // blank before the colon spoils the header's name, and a type of 128 characters is dropped;
    // both fall back to text/plain.
    const struct {
        std::string line;
        std::string format;
        int utf8;
    } cases[] = {
        {"Server: x", "text/plain", 0},
        {"CONTENT-TYPE:TEXT/HTML ; Charset = UTF-8", "text/html", 1},
        {"Content-Type: text/html;\r\n charset=utf-8", "text/html", 1},
        {"Content-Type: text/html; level=1; charset=utf-8", "text/html", 0},
        {"Content-Type : text/html", "text/plain", 0},
        {"Content-Type: " + std::string(128, 'x'), "text/plain", 0},
        {"Content-Type: www/mime", "www/unknown", 0},
        {"Content-Type: WWW/Present", "www/unknown", 0},
    };
    for (const auto& [line, format, utf8] : cases) {
        parse(line + "\r\n\r\n");
        EXPECT_EQ(body.format, format) << line;
        EXPECT_EQ(HTUtf8Mode, utf8) << line;
    }
}

TEST_F(MimeParser, NotesReasonsNotToReuseTheDocument)
{
    // What is no date, such as "0", counts as expired. Flags from repeated headers add up, and
    // "max-age=01" must not pass for zero just because it begins with one.
    const std::pair<std::string, int> cases[] = {
        {"Pragma: No-Cache", CacheFlag::Pragma},
        {"Pragma: other", 0},
        {"Expires: 0", CacheFlag::Expired},
        {"Expires: Thu, 01 Jan 1998 00:00:00 GMT", CacheFlag::Expired},
        {"Expires: Thu, 01 Jan 2998 00:00:00 GMT", 0},
        {"Cache-Control: private, no-cache\nCache-Control: max-age = 0",
         CacheFlag::NoCache | CacheFlag::NoAge},
        {"Cache-Control: max-age=01", 0},
    };
    for (const auto& [lines, flags] : cases) {
        parse(lines + "\n\n");
        EXPECT_EQ(HTCacheFlags, flags) << lines;
    }
}

TEST_F(MimeParser, FollowsSixRedirectionsAndDropsTheirBodies)
{
    const std::string location = "/" + std::string(300, 'a');
    const std::string reply = "LOCATION: " + location + "\r\n\r\nmoved";

    // The same header in a reply with status 200 is no redirection.
    parse(reply, 200);
    EXPECT_FALSE(HTRedirectLocation);
    // The parser's count of redirections carries over from call to call, since parse() does not
    // reset it. Six are followed, and the seventh below is refused and shows its body instead.
    for (int i = 0; i < 6; ++i) {
        parse(reply, 302);
        EXPECT_EQ(HTRedirectLocation, location);
        EXPECT_EQ(body.format, "");
    }
    EXPECT_EQ(messages(), "");

    parse(reply, 302);
    EXPECT_FALSE(HTRedirectLocation);
    EXPECT_THAT(messages(), HasSubstr("Redirection error or probable loop."));
    EXPECT_EQ(body.bytes, "moved");
}

TEST_F(MimeParser, ReportsTheLengthAndAuditsCookies)
{
    cookiemode = 0x40;
    parse("Content-Length: 1234\r\nSet-Cookie: a=1;\r\n\tPath=/\r\n\r\n");
    EXPECT_THAT(messages(), HasSubstr("1234"));
    // The folded header is reported as one line, with the break and the tab turned into a single
    // blank.
    EXPECT_THAT(messages(), HasSubstr(" Set-Cookie: a=1; Path=/\n"));
}

TEST_F(MimeParser, AHeaderThatNeverEndsIsReported)
{
    // The second Location has no line end, so it may be incomplete, and the first one stands.
    parse("Location: /here\r\nLocation: /cut sho", 302);
    EXPECT_EQ(HTRedirectLocation, "/here");
    EXPECT_THAT(newMessages(), HasSubstr("ended inside its header"));
    EXPECT_TRUE(std::exchange(loadCutShort, false));

    // The three characters of "X: " push the header over the limit.
    parse("X: " + std::string(HeaderText::maxLength, 'x') + "\r\n\r\nbody");
    EXPECT_EQ(body.format, "");
    // Comparing the whole text shows that this one alert is all, with none about an unfinished
    // header on top.
    EXPECT_EQ(newMessages(), "WWW Alert:  The header of the reply is too long.\n");
    EXPECT_TRUE(loadCutShort);
}

} // namespace
