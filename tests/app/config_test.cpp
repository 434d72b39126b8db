#include "app/config.h"

#include "base/settings.h"
#include "platform/files.h"
#include "tests/support/desktop.h"

namespace {

using namespace std::string_literals;

/// Byte by byte, so that no rule can depend on where a piece ends.
StartOptions configure(std::string_view text)
{
    StartOptions options;
    ConfigReader reader(options);
    for (const char& c : text)
        reader.feed({&c, 1});
    reader.finish();
    return options;
}

TEST(Config, TheSyntaxOfALine)
{
    const std::pair<std::string, TextSetting> cases[] = {
        {"home=a", "a"},
        {"HomePage = \ta b\r\n", "a"},
        {"home=a=b#c\n", "a=b"},
        {"home=\"a b;#\" c\n", "a b;#"},
        {"home=\"a b\r\n", "a b"},
        {"home=;a\n", ""},
        {"home=a\nhome=b\nhome= \r\n", "b"},
        {"home=a\0b\n"s, "a"},
        {" home=a\n#home=a\n;home=a\nhome\n\nhom=a\n", std::nullopt},
        {"home=" + std::string(300, 'x') + "\n", std::string(250, 'x')},
        {"#" + std::string(254, ' ') + "home=a\n", std::nullopt},
        {std::string(100000, '#') + "\nhome=a\n", "a"},
    };
    for (const auto& [text, expected] : cases) {
        home.reset();
        configure(text);
        EXPECT_EQ(home, expected) << text.substr(0, 60);
    }
}

TEST(Config, NumbersAndWords)
{
    constexpr int unchanged = 77;
    const struct {
        const char* text;
        int& setting;
        int expected;
    } cases[] = {
        {"networked=no", networked, 0},
        {"networked=nope", networked, unchanged},
        {"debugen=ON", debugen, 1},
        {"showmetas=NO", showmetas, 0},
        {"showmetas=YES", showmetas, unchanged},
        {"dpmivisf=NO", dpmivisf, 0},
        {"dnldbufs=0", dnldbufs, 0},
        {"dnldbufs=0x10", dnldbufs, 16},
        {"dnldbufs=99999999999999999999999", dnldbufs, INT32_MAX},
        {"xmsstart=010", xmsstart, 8},
        {"xmslength=0", xmslength, unchanged},
        {"emspages=YES", ems, unchanged},
        {"contrast=2", contrast, 2},
        {"mouse=YES", mouseMode, 2},
        {"mouse=ON", mouseMode, 0},
        {"smtpsec=none", smtpsec, 0},
        {"smtpsec=starttls", smtpsec, 'S' ^ 'N'},
        {"histmode=on", histmode, 0xF},
        {"histmode=AUTO", histmode, 0xFF30},
        {"refmode=ON", refmode, 0x11},
        {"refmode=AUDIT", refmode, 9},
        {"cookiemode=ON", cookiemode, 0},
        {"cookiemode=AUDIT\ncookiedir=\"\"", cookiemode, 4},
        {"cookiemode=AUDIT\ncookiedir=d", cookiemode, 5},
        {"cookiemode=ENABLE\ncookiedir=d", cookiemode, 1},
    };
    for (const auto& each : cases) {
        each.setting = unchanged;
        configure(each.text);
        EXPECT_EQ(each.setting, each.expected) << each.text;
    }

    for (const auto& [text, expected] :
         {std::pair{"loaded=010x", 10}, {"loaded=0", 10}, {"loaded=-3", 10}, {"loaded=65536", 32767}}) {
        configure(text);
        EXPECT_EQ(loaded, expected) << text;
    }
}

TEST(Config, OnlyAValidPortIsSplitOffTheMailHost)
{
    const std::pair<std::string, std::string> cases[] = {
        {"mail:587", "mail 587"}, {"a:b:65534", "a:b 65534"},
        {"mail:0", "mail:0 25"},  {"mail:65535", "mail:65535 25"},
        {"mail:", "mail: 25"},    {"mail:5x", "mail:5x 25"},
        {"587", "587 25"},
    };
    for (const auto& [value, expected] : cases) {
        smtpport = 25;
        configure("smtphost=" + value);
        EXPECT_EQ(smtphost + ' ' + std::to_string(smtpport), expected);
    }
}

TEST(Config, ACookieDirectoryIsOneWithOrWithoutItsLastSlash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"cookiedir=/a/jar", "/a/jar/"},
        {"cookiedir=/a/jar/", "/a/jar/"},
        {"cookiedir=jar", "jar/"},
        {"cookiedir=\"\"", ""},
    };
    for (const auto& [text, expected] : cases) {
        configure(text);
        EXPECT_EQ(cookiedir, expected) << text;
    }
}

TEST(Config, TheShippedFileSetsNoPathAndItsExamplesWork)
{
    std::string shipped = ScratchDirectory().read(shippedDirectory() + "/QUORVEL.CFG");
    configure(shipped);
    EXPECT_EQ(showmetas, 0);
    EXPECT_FALSE(tempdir || home || hotlistfile || cookiedir);

    for (size_t mark; (mark = shipped.find("\n#")) != shipped.npos;)
        shipped.erase(mark + 1, 1);
    configure(shipped);
    EXPECT_TRUE(tempdir && home && hotlistfile && http_proxy && ftp_proxy && mailaddr && b64passw);
    EXPECT_EQ(fromname, "My Name");
    EXPECT_EQ(b64usrid, "bWU=");
    EXPECT_EQ(cookiemode, 0x11);
    EXPECT_EQ(cookiedir, "/home/me/.config/quorvel/cookies/");
}

TEST(Switches, APathFromTheRootIsNoSwitch)
{
    for (const char* text : {"/?", "/b", "/T/tmp", "/P/usr/share", "/tmpx"})
        EXPECT_TRUE(isSwitch(text)) << text;
    for (const char* text : {"", "page.html", "/tmp", "/usr/missing.html", "http://host/"})
        EXPECT_FALSE(isSwitch(text)) << text;
}

using SwitchTest = DesktopTest;

TEST_F(SwitchTest, EachSetsItsSettingAndAnUnknownOneIsReported)
{
    StartOptions options = configure("loadhome=OFF\nTEXTMODE=high");
    EXPECT_FALSE(options.loadHome);
    EXPECT_EQ(options.textMode, TextMode::High);

    for (std::string text :
         {"/hon", "/Vlow", "/Vmiddle", "/L7", "/L0", "/nNO", "/T/a b", "/P", "/Spw", "/Zoo"}) {
        applySwitch(text.data(), options);
        answerSwitch(text);
    }
    EXPECT_TRUE(options.loadHome);
    EXPECT_EQ(options.textMode, TextMode::Low);
    EXPECT_EQ(loaded, 7);
    EXPECT_EQ(networked, 0);
    EXPECT_EQ(tempdir, "/a b");
    EXPECT_EQ(progdir, "");
    EXPECT_EQ(b64passw, "pw");
    EXPECT_EQ(messages(), "/Zoo is neither a switch nor a file. /? lists the switches.\n");
}

} // namespace
