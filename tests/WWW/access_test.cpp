/*
 * Checks which address reaches a protocol's loader once proxies, gateways, the cache and searches
 * have had their say. noteLoad() stands in for the loaders and records its arguments in two
 * globals, which load() and the tests read back.
 */
#include "WWW/access.h"

#include "WWW/parse.h"
#include "base/request.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "render/document/htext.h"
#include "tests/support/desktop.h"

namespace {

using testing::HasSubstr;

std::string loadedAddress;
HTParentAnchor* loadedAnchor = nullptr;

int noteLoad(std::string_view address, HTParentAnchor* anchor, HTFormat, StreamPtr)
{
    loadedAddress = address;
    loadedAnchor = anchor;
    return HT_LOADED;
}

class Access : public DesktopTest {
protected:
    Access()
    {
        static constexpr HTProtocol protocols[] = {{"http", noteLoad}, {"file", noteLoad}};
        for (const HTProtocol& protocol : protocols)
            HTRegisterProtocol(protocol);
    }

    /// What the loader was given; empty when none ran.
    static std::string load(std::string_view address)
    {
        // A load that is refused or served from the cache leaves the record untouched, so an old
        // address would look like a new load.
        loadedAddress.clear();
        HTLoadAbsolute(address);
        return loadedAddress;
    }
};

TEST_F(Access, ProxiesComeBeforeGatewaysAndGatewaysBeforeTheDirectWay)
{
    EXPECT_EQ(load("https://h/a"), "https://h/a");
    EXPECT_EQ(load("/tmp/a b"), "file:///tmp/a%20b");

    setenv("WWW_ftp_GATEWAY", "http://gate/", 1);
    EXPECT_EQ(load("ftp://h/pub"), "http://gate/h/pub");
    EXPECT_FALSE(HTUsingProxy);

    ftp_proxy = "http://proxy/";
    EXPECT_EQ(load("ftp://h/pub"), "http://proxy/ftp://h/pub");
    EXPECT_TRUE(HTUsingProxy);
    EXPECT_EQ(load("http://h/"), "http://h/");
    EXPECT_FALSE(HTUsingProxy);
}

TEST_F(Access, UnknownAndOverlongAddressesAreRefusedWithAnAlert)
{
    http_proxy = "http://proxy/";
    const std::pair<std::string, const char*> cases[] = {
        {"HTTP://h/", "Unrecognized or missing URL protocol name."},
        {"c:\\a.htm", "Unrecognized or missing URL protocol name."},
        {"file:///" + std::string(100000, 'x'), "too long"},
        {"http://h/" + std::string(maxAddressLength - 10, 'x'), "too long"},
    };
    for (const auto& [address, alert] : cases) {
        EXPECT_FALSE(HTLoadAbsolute(address));
        EXPECT_THAT(newMessages(), HasSubstr(alert));
    }
}

TEST_F(Access, ACachedDocumentServesOnlyAPlainVisit)
{
    HText* cached = HText_new(HTAnchor_findAddress("http://h/a")->parent);
    cached->isNew = false;
    EXPECT_EQ(load("http://h/a#part"), "");
    for (bool* flag : {&downloadMode, &postFlag, &reloadFlag}) {
        const ScopedValue set(*flag, true);
        EXPECT_EQ(load("http://h/a"), "http://h/a");
        // A post must not load into the anchor of the cached page; the other two flags reuse it.
        EXPECT_EQ(loadedAnchor == cached->anchor.get(), !postFlag);
    }
}

TEST_F(Access, ASearchReplacesTheQueryOfTheIndexAction)
{
    const ParentRef page(HTAnchor_findAddress("http://h/dir/page")->parent);
    EXPECT_FALSE(HTSearch("a", page.get()));

    HTAnchor_setIndex(page.get(), "find?old#part");
    EXPECT_TRUE(HTSearch("  a b&\xE4+@  ", page.get()));
    // Outer blanks go, inner ones become "+", and a real "+" becomes %2B so that the two stay
    // distinct.
    EXPECT_EQ(loadedAddress, "http://h/dir/find?a+b%26%E4%2B@");
    // Each "&" grows to "%26", which makes 90000 characters.
    EXPECT_FALSE(HTSearch(std::string(30000, '&'), page.get()));
}

} // namespace
