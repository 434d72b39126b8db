#include "net/cookies.h"

#include "WWW/hooks.h"
#include "base/request.h"
#include "base/run_state.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/text.h"
#include "net/cookie_record.h"
#include "tests/support/desktop.h"

#include <sys/stat.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr std::string_view site = "www.example.com";

class Cookies : public DesktopTest {
protected:
    Cookies()
    {
        cookiemode = Mode::Enabled | Mode::On;
        cookiedir = scratch.path("");
        ck_session = 1234;
    }

    static int set(std::string_view value, std::string_view host = site, std::string_view directory = "/")
    {
        const CookieRequest request(host, directory);
        return ckstore(value);
    }

    /// The pairs of the Cookie line.
    static std::string sent(std::string_view host = site, std::string_view directory = "/", bool plain = true)
    {
        const CookieRequest request(host, directory);
        return std::string(trimmed(afterFirst(ckheader(plain), ':')));
    }
};

TEST_F(Cookies, TheFileHasTheRecordFormatAndIsPrivate)
{
    EXPECT_EQ(set("a=1, Path=/;  b=2; Comment=x;", site, "/shop/"), 2);
    EXPECT_EQ(scratch.read("example.com"),
              "$00084; b=2; Comment=x; $QVLsessn=0000001234; $Domain=www.example.com; Path=/shop/\r\n"
              "$00068; a=1; Path=/; $QVLsessn=0000001234; $Domain=www.example.com\r\n");
    EXPECT_THAT(scratch.names(), ElementsAre("example.com"));

    struct stat status;
    ASSERT_EQ(stat(scratch.path("example.com").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    const CookieRequest request(site, "/shop/");
    EXPECT_EQ(ckheader(true), "Cookie: b=2; a=1\r\n");
}

TEST_F(Cookies, AFileIsNamedAfterTheDomainAndStaysInItsDirectory)
{
    cookiedir = "jar/";
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"WWW.Example.COM", "jar/example.com"}, {"example.com", "jar/example.com"},
        {"a.shop.co.uk", "jar/shop_co.uk"},     {"www.averylongname.info", "jar/longname.inf"},
        {"10.0.0.1", "jar/10_0_0.1"},           {"x.../../a./b\\", "jar/______a._b_"},
    };
    for (const auto& [host, name] : cases)
        EXPECT_EQ(ckypname(host), name);
}

TEST_F(Cookies, OnlyWhatAHostMaySetIsStored)
{
    const struct {
        std::string_view host;
        std::string value;
        bool stored;
    } cases[] = {
        {site, "a=1; Path=/a", true},
        {site, "a=1; Path=/x", false},
        {site, "a=1; Path=/; Path=", false},
        {site, "a=1; Domain=example.com", true},
        {site, "a=1; domain=.EXAMPLE.com", true},
        {site, "a=1; Domain=ample.com", false},
        {site, "a=1; Domain=.com", false},
        {site, "a=1; Domain=com", false},
        {site, "a=1; Domain=other.com", false},
        {"www.shop.co.uk", "a=1; Domain=co.uk", false},
        {"www.shop.co.uk", "a=1; Domain=.co.uk", false},
        {"10.0.0.100", "a=1; Domain=.0.0.100", false},
        {site, "a=1; $Domain=bank.example.com", false},
        {site, "a=1; $QVLsessn=1", false},
        {site, "a=1\r\nX-Injected: 1", false},
        {site, "a=" + std::string(4019, 'x'), true},
        {site, "a=" + std::string(4020, 'x'), false},
    };
    for (const auto& [host, value, stored] : cases) {
        EXPECT_EQ(set(value, host, "/a/b/"), stored) << value;
        EXPECT_EQ(contains(newMessages(), "refused"), !stored) << value;
    }
    EXPECT_EQ(set("a=1", "localhost"), 0);
    EXPECT_EQ(set("Version=1"), 0);
    EXPECT_EQ(ckstore("between=requests"), 0);
}

TEST_F(Cookies, EachGoesOnlyWhereItBelongs)
{
    set("root=1");
    set("deep=1", site, "/a/b/");
    set("middle=1; Path=/a/", site, "/a/b/");
    set("shared=1; Domain=example.com");
    set("own=1; Domain=www.example.com");
    set("secret=1; SameSite=Lax;; Secure");

    EXPECT_EQ(sent(site, "/a/b/c/"), "deep=1; middle=1; root=1; shared=1; own=1");
    EXPECT_EQ(sent(site, "/", false), "root=1; shared=1; own=1; secret=1");
    EXPECT_EQ(sent("shop.example.com"), "shared=1");
    EXPECT_EQ(sent("a.shop.example.com"), "");
    // Its file has the same name.
    EXPECT_EQ(sent("www.example.community"), "");
}

TEST_F(Cookies, TheyAreReplacedExpireAndEndWithTheRun)
{
    set("kept=1; Expires=Fri, 01 Jan 2999 00:00:00 GMT; session=1, gone=1");
    set("kept=2; Expires=Fri, 01 Jan 2999 00:00:00 GMT");
    set("gone=; Expires=Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(sent(), "session=1; kept=2");

    ++ck_session;
    set("new=1");
    EXPECT_EQ(sent(), "kept=2; new=1");
    EXPECT_THAT(scratch.read("example.com"), Not(testing::ContainsRegex("session=|gone=")));
}

TEST_F(Cookies, ARedirectionToAnotherSiteHasNone)
{
    set("other=1", "www.other.com");
    set("own=1; Domain=example.com");

    const ScopedValue redirected(loadNesting, 1);
    EXPECT_EQ(sent("shop.example.com"), "own=1");
    EXPECT_EQ(sent("www.other.com"), "");
    EXPECT_EQ(set("tracker=1", "www.other.com"), 0);
}

TEST_F(Cookies, AFailedUpdateLosesNothing)
{
    set("a=1");
    const std::string good = scratch.read("example.com");

    for (const std::string damage : {"$99999; x", "$00003; ", "$00040; short", "junk"}) {
        scratch.write("example.com", good + damage);
        EXPECT_EQ(set("b=2"), 0);
        EXPECT_EQ(scratch.read("example.com"), good + damage);
        EXPECT_THAT(newMessages(), HasSubstr("Cannot write"));
        EXPECT_EQ(sent(), "a=1");
        EXPECT_THAT(newMessages(), HasSubstr("Cannot understand"));
    }

    scratch.write("example.com", good);
    removeFile(scratch.path("cookydom.tmp"));
    scratch.write("cookydom.tmp/in the way", "");
    EXPECT_EQ(set("b=2"), 0);
    EXPECT_THAT(newMessages(), HasSubstr("Cannot open"));
    EXPECT_EQ(sent(), "a=1");
}

TEST_F(Cookies, APileOfThemIsBounded)
{
    std::string pile;
    for (int i = 0; i < 2 * maxCookiesPerReply; ++i)
        pile += formatted("c%d=%0100d,", i, i);
    EXPECT_EQ(set(pile), maxCookiesPerReply);
    EXPECT_THAT(newMessages(), HasSubstr("too many cookies"));

    EXPECT_THAT(sent().size(),
                testing::AllOf(testing::Gt(maxCookieLineLength / 2), testing::Lt(maxCookieLineLength)));
    EXPECT_THAT(newMessages(), HasSubstr("some were not sent"));
}

TEST_F(Cookies, AFullFileTakesOnlyReplacements)
{
    set("a=1");
    std::string full = scratch.read("example.com");
    for (int i = 1; i < maxCookiesPerFile; ++i)
        full += *makeCookieRecord(formatted("c%d=1", i), "other.example.com", "/");
    scratch.write("example.com", full);

    EXPECT_EQ(set("b=1"), 0);
    EXPECT_THAT(newMessages(), HasSubstr("no more are stored"));
    EXPECT_THAT(scratch.names(), ElementsAre("example.com"));
    EXPECT_EQ(set("a=2"), 1);
    EXPECT_EQ(sent(), "a=2");
}

TEST(HttpDate, OnlyAReadableDateCanLieInTheFuture)
{
    const std::pair<std::string_view, bool> cases[] = {
        {"Fri, 01 Jan 2999 00:00:00 GMT", true},
        {"Saturday, 31-dec-39 23:59:59 gmt", true},
        {"Sunday, 01-Jan-95 00:00:00 GMT", false},
        {"Fri, 01 Jan 2999 00:00:00 EST", false},
        {"Fri 01 Jan 2999 00:00:00 GMT", false},
        {"Fri, 01 Jan 2999", false},
        {"", false},
    };
    for (const auto& [date, future] : cases)
        EXPECT_EQ(ckdatcmp(date) > 0, future) << date;
}

} // namespace
