#include "net/http_reply.h"

#include "WWW/mime.h"
#include "base/request.h"
#include "tests/support/caught_body.h"
#include "tests/support/desktop.h"

using testing::HasSubstr;

namespace {

class HttpReply : public DesktopTest {
protected:
    /// Takes a reply through all its steps, and tells whether it got to the end. Behind the bytes, the source
    /// gives `lastRead`.
    bool receive(std::string_view bytes, size_t pieceSize = 1000, int lastRead = 0)
    {
        loadCutShort = false;
        body.format = body.bytes = "";
        HTTPReply reply([&](std::span<char> buffer) {
            const size_t count = bytes.copy(buffer.data(), std::min(buffer.size(), pieceSize));
            bytes.remove_prefix(count);
            return count > 0 ? static_cast<int>(count) : lastRead;
        });
        if (!reply.readStatusLine() || (reply.hasStatusLine() && !reply.readHeader()))
            return false;
        EXPECT_EQ(reply.handOver("http://me:secret@h/a\"b", nullptr, body.output, nullptr), HT_LOADED);
        reply.checkLength();
        return true;
    }

    struct Case {
        std::string reply;
        int status;
        std::string format;
        std::string body;
    };

    void expectAll(std::initializer_list<Case> cases)
    {
        for (const auto& [reply, status, format, bytes] : cases) {
            for (size_t pieceSize : {1, 1000}) {
                SCOPED_TRACE(reply.substr(0, 60));
                EXPECT_TRUE(receive(reply, pieceSize));
                EXPECT_EQ(HTHTTPStatus, status);
                EXPECT_EQ(body.format, format);
                EXPECT_EQ(body.bytes, bytes);
            }
        }
    }

    CaughtBody body;
    const std::string binary = std::string("\x89PNG\0\0", 6) + std::string(30, 'x') + "\r\n";
};

TEST_F(HttpReply, TheFirstLineDecidesHowItIsRead)
{
    const std::string endless(5000, 'x');
    expectAll({
        {"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n" + binary, 200, "image/png", binary},
        {"HTTP/1.0 404\n\ngone", 404, "text/plain", "gone"},
        {"HTTP/1.0 OK\r\ntext", 0, "text/html", "HTTP/1.0 OK\ntext"},
        {"<p>no line end", 0, "text/html", "<p>no line end"},
        {endless, 0, "text/html", endless},
        {binary, 0, "www/unknown", binary},
    });
    EXPECT_THAT(messages(), HasSubstr("This looks like an old 0.9 server."));
}

TEST_F(HttpReply, OnlyADownloadedPageGetsBaseLineAndHeader)
{
    downloadMode = true;
    const std::string base = "<BASE HREF=\"http://me@h/a%22b\">";
    expectAll({
        {"HTTP/1.0 200 OK\r\nset-cookie: a=1;\r\n b=2\r\nContent-Type: Text/HTML\r\n\r\n<p>\r\n", 200,
         "www/unknown", base + "\nContent-Type: Text/HTML\r\n\r\n<p>\r\n"},
        {"<p>old\r\n", 0, "www/unknown", base + "\r\n\r\n<p>old\r\n"},
        {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\ntext\r\n", 200, "www/unknown", "text\r\n"},
        {"HTTP/1.0 200 OK\r\n\r\n" + binary, 200, "www/unknown", binary},
        {binary, 0, "www/unknown", binary},
        {"HTTP/1.0 302 Found\r\nLocation: /x\r\nContent-Length: 99\r\n\r\nmoved", 302, "", ""},
    });
    EXPECT_EQ(HTRedirectLocation, "/x");
    EXPECT_FALSE(loadCutShort);
}

TEST_F(HttpReply, AnErrorIsReportedWhenItsBodyWouldBeSaved)
{
    const std::string report = "WWW Alert:  The server replies: HTTP/1.0 404 Not Found\n";
    receive("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n");
    EXPECT_EQ(newMessages(), "");
    receive("HTTP/1.0 404 Not Found\r\nContent-Type: application/json\r\n\r\n");
    EXPECT_EQ(newMessages(), report);
    downloadMode = true;
    receive("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n");
    EXPECT_EQ(newMessages(), report);
}

TEST_F(HttpReply, ABodyShortOfItsLengthIsReported)
{
    for (bool download : {false, true}) {
        downloadMode = download;
        receive("HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'x'));
        EXPECT_FALSE(loadCutShort);
        receive("HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(4999, 'x'));
        EXPECT_TRUE(loadCutShort);
        EXPECT_THAT(newMessages(), HasSubstr("4999 of 5000 bytes"));
    }
}

TEST_F(HttpReply, ABrokenStartFailsTheLoad)
{
    const struct {
        std::string reply;
        int lastRead;
        std::string report;
    } cases[] = {
        {"", 0, "Unexpected network read error on response."},
        {"HTTP/1.0 2", -1, "Unexpected network read error on response."},
        {"HTTP/1.0 200 OK\r\nServer: x\r\n", -1, "Unexpected network read error on response."},
        {"HTTP/1.0 200 OK\r\n" + std::string(70000, 'x'), 0, "too long"},
    };
    for (const auto& [reply, lastRead, report] : cases) {
        EXPECT_FALSE(receive(reply, 1000, lastRead));
        EXPECT_THAT(newMessages(), HasSubstr(report));
    }
}

} // namespace
