#include "net/http_request.h"

#include "WWW/access.h"
#include "base/memory.h"
#include "base/request.h"
#include "base/run_state.h"
#include "base/settings.h"
#include "tests/support/desktop.h"

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

class HttpRequest : public DesktopTest {
protected:
    std::string requestFor(std::string_view address, std::string_view authorization = {})
    {
        std::string sent;
        pieces = 0;
        EXPECT_TRUE(sendRequest({RequestAddress(address), authorization}, [&](std::string_view bytes) {
            EXPECT_LT(bytes.size(), maxAllocation);
            ++pieces;
            sent += bytes;
            return true;
        }));
        return sent;
    }

    int pieces = 0;
};

TEST_F(HttpRequest, HasItsLinesInOrder)
{
    agentName = "Quorvel";
    agentVersion = "1.0";
    refmode = Mode::On | Mode::RefererAudit;
    refererString = "http://me:secret@from.test/a b\r\nX: y";
    postFlag = true;
    postBody = "a=1&b=2";

    EXPECT_EQ(requestFor("http://host.test/form?step=2", "Authorization: Basic eDp5"),
              "POST /form?step=2 HTTP/1.0\r\n"
              "Host: host.test\r\n"
              "Accept: image/gif, image/jpeg, */*\r\n"
              "Accept-Language: en\r\n"
              "User-Agent: Quorvel/1.0  qvlnet/2.14\r\n"
              "Referer: http://from.test/a%20b%0D%0AX:%20y\r\n"
              "Authorization: Basic eDp5\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 7\r\n"
              "\r\n"
              "a=1&b=2");
    EXPECT_EQ(pieces, 1);
    EXPECT_THAT(messages(), HasSubstr(" Referer: http://from.test/"));
}

TEST_F(HttpRequest, TargetAndHostFollowTheAddress)
{
    const struct {
        bool proxy;
        std::string address;
        std::string target;
        std::string host;
    } cases[] = {
        {false, "http://h.test:80/a#place", "/a", "h.test:80"},
        {false, "http://me:p@ss@h.test", "/", "h.test"},
        {false, "http://h.test/a b\r\nEvil:\t1\x7F%41", "/a%20b%0D%0AEvil:%091%7F%41", "h.test"},
        {true, "https://me:pw@h.test:444/a?b", "https://h.test:444/a?b", "h.test:444"},
        {true, "ftp://me:p w?@h.test/a", "ftp://me:p%20w%3F@h.test/a", "h.test"},
    };
    for (const auto& [proxy, address, target, host] : cases) {
        HTUsingProxy = proxy;
        EXPECT_THAT(requestFor(address),
                    StartsWith("GET " + target + " HTTP/1.0\r\nHost: " + host + "\r\nAccept:"));
    }
}

TEST_F(HttpRequest, ASecurePageIsNoRefererForAPlainOne)
{
    refmode = Mode::On;
    refererString = "https://bank.test/?token=1";
    EXPECT_THAT(requestFor("https://h/"), HasSubstr("Referer: https://bank.test/?token=1\r\n"));
    EXPECT_THAT(requestFor("http://h/"), Not(HasSubstr("Referer")));
}

TEST_F(HttpRequest, TheCompatibleAgentServesOnce)
{
    compatUserAgent = true;
    EXPECT_THAT(requestFor("http://h/"), HasSubstr("User-Agent: Mozilla/3.0b (compatible; Quor-v-e-l)\r\n"));
    EXPECT_THAT(requestFor("http://h/"), HasSubstr("qvlnet"));
}

TEST_F(HttpRequest, ALongOneGoesInPiecesUntilOneFails)
{
    postFlag = true;
    postBody = std::string(60000, 'b');
    const std::string address = "http://h/" + std::string(30000, ' ') + '.';
    const std::string request = requestFor(address);
    EXPECT_EQ(request.find("%20. HTTP/1.0"), 3 * 30000 + 3);
    EXPECT_THAT(request, EndsWith("\r\n\r\n" + postBody));

    int writes = 0;
    EXPECT_FALSE(sendRequest({RequestAddress(address)}, [&](std::string_view) { return ++writes != 2; }));
    EXPECT_EQ(writes, 2);
}

TEST(RequestAddress, RefusesAHostThatCouldBreakTheRequest)
{
    for (const char* address :
         {"http:///a", "http://a b/", "http://a\r\nEvil: 1/", "http://a:80\n/", "/path"})
        EXPECT_FALSE(RequestAddress(address).hasUsableHost()) << address;
    EXPECT_FALSE(RequestAddress("http://h/" + std::string(maxAddressLength, 'a')).hasUsableHost());
}

TEST(RequestAddress, TheQueryIsNoPartOfTheDirectory)
{
    const RequestAddress address("https://h/a b/c?next=/d/e");
    EXPECT_EQ(address.directory(), "/a%20b/");
    EXPECT_EQ(address.documentName(), "a b/c");
    EXPECT_EQ(address.origin(), RequestAddress("https://me@h:443/").origin());
}

} // namespace
