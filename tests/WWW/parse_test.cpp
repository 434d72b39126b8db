/*
 * Checks the functions that take addresses apart, resolve, escape and shorten them, and those that
 * hide passwords in them. Nearly all tests are tables of input and expected text, so a new case is
 * usually one more row. The tests of passwords also rely on fields noted beforehand.
 */
#include "WWW/parse.h"

#include "tests/support/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(Parse, ResolvesANameAgainstItsBase)
{
    // Dots are resolved in the path only: "./../../c/./d" against /a/b/x climbs two levels and
    // gives /c/d, while "p=/a/../b" in a query stays. Steps above the root are kept as written. A
    // default port goes only with its own scheme, so https keeps port 80, and a ":80" inside the
    // user name is no port at all.
    const struct {
        const char *name, *base, *expected;
    } cases[] = {
        {"b/c", "http://h/a/x?q=/z", "http://h/a/b/c"},
        {"../c", "http://h/a/b/x", "http://h/a/c"},
        {"./../../c/./d", "http://h/a/b/x", "http://h/c/d"},
        {"../../../c", "http://h/a", "http://h/../../../c"},
        {"dir/..", "ftp://h/pub/dir", "ftp://h/pub"},
        {"/root", "http://h/a#old", "http://h/root"},
        {"//other", "https://h/a#old", "https://other/"},
        {"http:rel", "http://h/a", "http:rel"},
        {"#new#more", "http://h/a?q#old", "http://h/a?q#new"},
        {"", "http://h/a#old", "http://h/a#old"},
        {"x", "http://h", "http://h/x"},
        {"?page=2", "http://h/a/list?page=1#top", "http://h/a/list?page=2"},
        {"find?at=12:30&p=/a/../b", "http://h/", "http://h/find?at=12:30&p=/a/../b"},
        {"http://h?x=1", "", "http://h/?x=1"},
        {"http://h.:80", "", "http://h/"},
        {"https://h:443/", "", "https://h/"},
        {"https://h.:80/", "", "https://h:80/"},
        {"ftp://u:a?b@h:21", "", "ftp://u:a?b@h:21/"},
        {"http://u.:80x@h:80/", "", "http://u.:80x@h/"},
        {"id@host", "news:group", "news:id@host"},
        {"b.html", "file:///d/a.html", "file:///d/b.html"},
    };
    for (const auto& [name, base, expected] : cases)
        EXPECT_STREQ(HTParse(name, base, Parse::All).c_str(), expected) << name << " against " << base;
}

TEST(Parse, GivesOnlyTheWantedParts)
{
    // A path comes without its leading slash unless punctuation is asked for. In a news address
    // "#" is part of the name, and "a.b" is no scheme because of its dot.
    const struct {
        const char* address;
        int wanted;
        const char* expected;
    } cases[] = {
        {"http://u@h.:80/p#f", Parse::Host, "u@h"},
        {"http://u@h.:80/p#f", Parse::Host | Parse::KeepDefaultPort, "u@h:80"},
        {"http://h/p?q#f", Parse::Path, "p?q"},
        {"http://h/p#f", Parse::Host | Parse::Path | Parse::Punctuation, "//h/p"},
        {"http://h/p#f", Parse::Anchor, "f"},
        {"http://h/p", Parse::Anchor, nullptr},
        {"news:a#b", Parse::Path, "a#b"},
        {"news:a#b", Parse::Anchor, nullptr},
        {"a.b:c", Parse::Access, nullptr},
        {"file:///x", Parse::Host, nullptr},
    };
    // EXPECT_STREQ tells a null pointer from an empty string, so the null rows demand that a
    // missing part gives no text at all.
    for (const auto& [address, wanted, expected] : cases)
        EXPECT_STREQ(HTParse(address, "", wanted).data(), expected) << address << " " << wanted;
}

TEST(Parse, RefusesWhatIsTooLongWithoutStopping)
{
    const std::string base = "http://h/";
    // Base and name together fill the limit exactly, so one more character must be refused.
    const std::string longest(maxAddressLength - base.size(), 'x');
    EXPECT_EQ(resolveAddress(longest, base).view(), base + longest);
    EXPECT_FALSE(resolveAddress(longest + "x", base));
    // The base already fills the limit here. The pair is refused even though the name would take
    // the place of the base's last part.
    EXPECT_FALSE(resolveAddress(longest, base + longest));
}

TEST(Parse, SimplifiesPathsOnTheirOwn)
{
    const std::pair<std::string, const char*> cases[] = {
        {"/a/b/../../c", "/c"},     {"/a/..", "/"}, {"../../../x", "../../../x"}, {"a/b/.", "a/b"},
        {"/a/.b/..c", "/a/.b/..c"}, {"", ""},
    };
    // The row is copied because the path is changed in place. The string keeps its old size, so
    // the result is compared only up to its zero byte.
    for (auto [path, expected] : cases) {
        HTSimplifyAddress(path.data());
        EXPECT_STREQ(path.c_str(), expected);
    }
}

TEST(Escape, EachMaskLeavesItsOwnCharactersAlone)
{
    // Every mask escapes the percent sign, or the text could not be decoded again. Only a form
    // value writes a blank as "+", and so it must write a real "+" as %2B. Only a path keeps its
    // slashes.
    const std::pair<Escape, const char*> cases[] = {
        {Escape::Keyword, "a%20%2B@%7E%2F%25%23%E9"},
        {Escape::ListingName, "a%20+@%7E%2F%25%23%E9"},
        {Escape::FormValue, "a+%2B%40~%2F%25%23%E9"},
        {Escape::Path, "a%20+@~/%25%23%E9"},
    };
    for (const auto& [mask, expected] : cases) {
        EXPECT_STREQ(HTEscape("a +@~/%#\xE9", mask).c_str(), expected);
        // The computed length must agree with what HTEscape() really writes.
        EXPECT_EQ(escapedLength("a +@~/%#\xE9", mask), strlen(expected));
    }
}

TEST(Escape, BrokenEscapesStayInsideTheString)
{
    const struct {
        std::string text;
        // The two decoders differ on broken escapes. In place, "%zz" ends the string and "%4"
        // becomes "@", which is 0x40; the other one leaves both as they are.
        const char *inPlace, *asName;
    } cases[] = {{"%41%4a%zzx", "AJ", "AJ%zzx"}, {"a%", "a%", "a%"}, {"a%4", "a@", "a%4"}};
    for (auto [text, inPlace, asName] : cases) {
        // This has to come first, since the next call overwrites the text.
        EXPECT_EQ(unescaped(text), asName);
        EXPECT_STREQ(HTUnEscape(text.data()), inPlace);
    }
}

TEST(FileAddress, FollowsDosOnlyBehindADriveLetter)
{
    // Behind a drive letter backslashes become slashes and all letters small. Without one the case
    // stays, and "|" is an ordinary character that gets escaped.
    EXPECT_EQ(local_path_to_url("C:\\WWW\\A B.HTM"), "file:///c|/www/a%20b.htm");
    EXPECT_EQ(local_path_to_url("/Docs/../A b?#%|\xC3\xA9.html"), "file:///A%20b%3F%23%25%7C%C3%A9.html");
    // Escaping would turn the blanks into 300000 characters, so the result has to be cut.
    EXPECT_LE(local_path_to_url(std::string(100000, ' ')).size(), maxAddressLength);
}

TEST(DisplayableAddress, HidesPasswordsAndNothingElse)
{
    // A value is hidden only where both the field's name and its value match after decoding. So
    // "%70in=1%3D2" is hidden as pin with 1=2, while "spin=x" and "pin=12" stay readable.
    notePasswordField("pass word", "x");
    notePasswordField("pin", "1=2");
    notePasswordField("ask", "who?me");
    // Each of the 16223 question marks could begin a query, yet the text must come back unchanged.
    const std::string manyQueries = ':' + repeated("?=", 16223);
    const std::pair<std::string, std::string> cases[] = {
        {"ftp://joe:s@c:ret@h:21/a:b@c", "ftp://joe@h:21/a:b@c"},
        {"http://h:8080/?to=a:b@c", "http://h:8080/?to=a:b@c"},
        {"http://h/in?pass+word=x&spin=x&%70in=1%3D2#top", "http://h/in?pass+word=&spin=x&%70in=#top"},
        {"http://elsewhere/map?pin=12", "http://elsewhere/map?pin=12"},
        {"http://u:p@h/?pin&pin=1=2", "http://u@h/?pin&pin="},
        {"http://h/?to=/in?ask=who?me&ask=who%3Fme", "http://h/?to=/in?ask=&ask="},
        {manyQueries, manyQueries},
        {"mailto:joe@h", "mailto:joe@h"},
        {"", ""},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(displayableAddress(address), expected);
}

} // namespace
