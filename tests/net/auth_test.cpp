#include "net/auth.h"

#include "net/auth_syntax.h"
#include "platform/keys.h"
#include "tests/support/desktop.h"

using testing::HasSubstr;

namespace {

const Origin server{"https", "example.com", 443};
constexpr std::string_view staffOnly = "WWW-Authenticate: Basic realm=\"Staff\"\r\n\r\n";

class Authorization : public DesktopTest {
protected:
    /// Has the server refuse the document, and the user answer the prompts.
    std::string logIn(std::string_view document, std::string_view user, std::string_view password,
                      std::string_view challenge = staffOnly)
    {
        EXPECT_EQ(HTAuthCompose(server, document), "");
        EXPECT_TRUE(HTAuthRetry(challenge));
        answer(user);
        answer(password);
        return HTAuthCompose(server, document);
    }

    void answer(std::string_view text)
    {
        screen.type(text);
        screen.press(kbEnter);
    }
};

TEST_F(Authorization, CredentialsGoOnlyToTheirOriginAndDirectory)
{
    const std::string line = logIn("a/b/c.html", "Aladdin", "open sesame");
    EXPECT_EQ(line, "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_THAT(messages(), HasSubstr("Document is protected. Enter username for Staff at example.com"));

    EXPECT_EQ(HTAuthCompose(server, "a/b/d/e.html"), line);
    EXPECT_EQ(HTAuthCompose({"http", "example.com", 443}, "a/b/d/e.html"), "");
    EXPECT_EQ(HTAuthCompose({"https", "example.com", 8443}, "a/b/c.html"), "");
    EXPECT_EQ(HTAuthCompose({"https", "example.org", 443}, "a/b/c.html"), "");

    // Another directory of the same realm needs a challenge, but no prompt.
    EXPECT_EQ(HTAuthCompose(server, "a/x.html"), "");
    EXPECT_TRUE(HTAuthRetry(staffOnly));
    EXPECT_EQ(HTAuthCompose(server, "a/x.html"), line);
}

TEST_F(Authorization, RefusedCredentialsAreAskedForAgainIfTheUserWishes)
{
    EXPECT_EQ(logIn("page", "", ""), "");

    HTAuthRetries = 3;
    screen.type("y");
    EXPECT_TRUE(HTAuthRetry(staffOnly));
    EXPECT_EQ(HTAuthRetries, 0);
    answer("j\x94");
    answer("");
    EXPECT_EQ(HTAuthCompose(server, "page"), "Authorization: Basic " + HTBase64Encode("jö:"));

    screen.type("n");
    EXPECT_FALSE(HTAuthRetry(staffOnly));
}

TEST_F(Authorization, AServersTemplateDecidesWhatIsCovered)
{
    const std::string line =
        logIn("page", "me", "pw", "WWW-Protection-Template: docs*\n" + std::string(staffOnly));
    EXPECT_NE(line, "");
    EXPECT_EQ(HTAuthCompose(server, "docs"), line);
    EXPECT_EQ(HTAuthCompose(server, "docs/x"), line);
    EXPECT_EQ(HTAuthCompose(server, "doc"), "");
    EXPECT_TRUE(HTAuthTemplateMatch("a/*.html", "a/b/c.html"));
    EXPECT_FALSE(HTAuthTemplateMatch("a/*a/", "a/"));
}

TEST_F(Authorization, APileOfChallengesDropsSetupsButNoPassword)
{
    const std::string line = logIn("page", "me", "pw");
    for (int port = 1; port <= 20; ++port) {
        HTAuthCompose({"http", "hostile.test", port}, std::string(30000, 'a') + '/');
        EXPECT_TRUE(HTAuthRetry("WWW-Authenticate: Basic\n\n"));
    }
    EXPECT_EQ(HTAuthCompose(server, "page"), "");
    EXPECT_TRUE(HTAuthRetry(staffOnly));
    EXPECT_EQ(HTAuthCompose(server, "page"), line);
}

TEST_F(Authorization, OnlyBasicIsAnswered)
{
    HTAuthCompose(server, "page");
    EXPECT_FALSE(HTAuthRetry("WWW-Authenticate: Digest realm=x\n\n"));
    EXPECT_TRUE(HTAuthRetry("WWW-Authenticate: Pubkey realm=x\n\n"));
    EXPECT_EQ(HTAuthCompose(server, "page"), "");
    EXPECT_THAT(messages(), HasSubstr("authentication information for scheme `Pubkey'"));
}

TEST(AuthChallenge, FindsTheRealmOfTheLastBasicChallenge)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"basic Realm = Staff room , charset=x", "Staff room"},
        {"Basic flag, a=\"x,y\" ,\r\n realm=\"A, B\"", "A, B"},
        {"Basic realm=\"unclosed", "unclosed"},
        {"Basic realm=first\nWWW-Authenticate: Basic realm=second\nWWW-Authenticate: Pubkey realm=x",
         "second"},
        {"Basic", std::nullopt},
    };
    for (const auto& [value, realm] : cases)
        EXPECT_EQ(AuthChallenge("www-authenticate: " + value + "\r\n\r\n").realm, realm) << value;
}

TEST(Base64, PadsTheLastGroup)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF", "+/+/"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(HTBase64Encode(bytes), text);
}

} // namespace
