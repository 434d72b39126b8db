/*
 * Gives the stack's configuration reader small texts and checks the settings and messages that
 * they leave. tcp_config() looks for its file in the program's directory and the working one, both
 * of which the fixture places in the scratch directory, while readConfigText() takes the text from
 * the test. Name servers and gateways add up over several calls.
 */
#include "base/settings.h"
#include "base/text.h"
#include "platform/files.h"
#include "tests/stack/config_text.h"
#include "tests/support/desktop.h"

#include <unistd.h>

using namespace stack;
using testing::ElementsAre;

namespace {

class StackConfig : public DesktopTest {
protected:
    StackConfig()
    {
        // Writing a file into it makes the directory.
        scratch.write("program/other", "");
        progdir = scratch.path("program");
        EXPECT_EQ(chdir(scratch.path().c_str()), 0);
    }
};

TEST_F(StackConfig, ReadsEntriesCharacterByCharacter)
{
    // Outside quotes, blanks and further equals signs are dropped, and # or ; starts a comment. An
    // entry counts only once its line has ended, which also ends an open quote. An empty value, or
    // a name that merely starts with HOSTNAME, leaves "unset"; a long value is cut to 50
    // characters.
    const std::pair<std::string, std::string> cases[] = {
        {"hostname = my host\n", "myhost"},
        {"HOST\tNAME=\"my host\"\r\n", "my host"},
        {"HOSTNAME=a=b\r", "ab"},
        {"HOSTNAME=\"a=b#c;d\"e\n", "a=b#c;de"},
        {"HOSTNAME=a # \"b\" = c\n", "a"},
        {"; HOSTNAME=a\n", "unset"},
        {"X=\"open\nHOSTNAME=a b\n", "ab"},
        {"HOSTNAME=\n", "unset"},
        {"HOSTNAMES=a\ntempdir=C:\\TEMP\n", "unset"},
        {"HOSTNAME=no line end", "unset"},
        {"HOSTNAME=" + std::string(100'000, 'h') + "\n", std::string(50, 'h')},
        {"HOSTNAME" + std::string(100'000, 'E') + "=a\n", "unset"},
    };
    for (const auto& [text, hostName] : cases) {
        config.hostName = "unset";
        scratch.write("QUORVEL.CFG", text);
        EXPECT_EQ(tcp_config(), 0);
        EXPECT_EQ(config.hostName, hostName) << text.substr(0, 60);
    }
}

TEST_F(StackConfig, StoresEveryKey)
{
    ownEthernetAddress = {0x02, 0, 0, 0, 0xAB, 0xCD};
    readConfigText(
        "IP=10.0.0.9\nNETMASK=255.0.0.0\nCOOKIE=10.0.0.3\nBOOTP=10.0.0.4\nmy_ip=dhcp\n"
        "GATEWAY=10.0.0.1\nGATEWAY=10.0.0.2,172.16.0.0\nGATEWAY=10.0.0.3,192.168.1.9,255.255.255.128\n"
        "DOMAINSLIST=\"a.test, b.test\"\nSOCKDELAY=1\nMSS=1200\nBOOTPTO=2\nDOMAINTO=3\nINACTIVE=4\n"
        "MULTIHOMES=5\nDATATIMEOUT=6\nPRINT=\"two words\"\n");

    EXPECT_EQ(inet_ntoa(my_ip_addr), "10.0.0.9");
    EXPECT_EQ(config.discovery, Discovery::Dhcp);
    EXPECT_EQ(config.netmask, 0xFF000000);
    EXPECT_THAT(config.cookieServers, ElementsAre(0x0A000003));
    EXPECT_EQ(config.bootpServer, 0x0A000004);
    EXPECT_THAT(config.gateways,
                ElementsAre(Gateway{0x0A000001, 0, 0}, Gateway{0x0A000002, 0xAC100000, 0xFFFF0000},
                            Gateway{0x0A000003, 0xC0A80100, 0xFFFFFF80}));
    EXPECT_THAT(searchDomains(), ElementsAre("a.test", "b.test"));
    EXPECT_EQ(getdomainname(), "a.test");
    EXPECT_THAT((std::array{SOCKDELAY, MSS, config.bootpTimeout, config.domainTimeout, config.inactiveTimeout,
                            config.multihomes, config.dataTimeout}),
                ElementsAre(1, 1200, 2, 3, 4, 5, 6));
    EXPECT_EQ(messages(), "two words\n");

    // Only the line with this machine's Ethernet address, whatever the case of its digits, sets
    // the IP address.
    readConfigText(
        "ETHIP=02:00:00:00:aB:Cd,10.0.0.7\nETHIP=02:00:00:00:AB:CE,10.0.0.8\nETHIP=02:00,10.0.0.9\n");
    EXPECT_EQ(inet_ntoa(my_ip_addr), "10.0.0.7");
}

TEST_F(StackConfig, AbsurdNumbersDoNoHarm)
{
    // Zero, negative and unreadable values change nothing, while a positive MSS out of range moves
    // to the nearest limit: 1 becomes 128 and 65536 becomes 8960.
    const std::tuple<std::string, int, int> cases[] = {
        {"0", 30, 1400}, {"-5", 30, 1400}, {"soon", 30, 1400}, {"1", 1, 128}, {"65536", 32767, 8960},
    };
    for (const auto& [value, delay, segment] : cases) {
        readConfigText("SOCKDELAY=" + value + "\nMSS=" + value + "\n");
        EXPECT_EQ(SOCKDELAY, delay) << value;
        EXPECT_EQ(MSS, segment) << value;
    }
}

// A number that the reader ignores or changes would otherwise be changed without a word.
TEST_F(StackConfig, TheGuideAndTheShippedFileSayWhatBecomesOfAbsurdNumbers)
{
    for (const char* name : {"network.html", "QUORVEL.CFG"}) {
        std::string text;
        // Comment signs are dropped and runs of blanks shrink to one, so the layout of a sentence
        // does not matter.
        for (const char c : scratch.read(shippedDirectory() + '/' + name))
            if (c != '#' && !(isBlank(c) && (text.empty() || text.back() == ' ')))
                text += isBlank(c) ? ' ' : c;
        for (const char* told :
             {"SOCKDELAY or DATATIMEOUT of 0 or less is ignored", "BOOTPTO of 0 or less is ignored",
              "from 128 to 8960", "below 128 counts as 128", "above 8960 as 8960"})
            EXPECT_THAT(text, testing::HasSubstr(told)) << name;
    }
}

TEST_F(StackConfig, KeepsTheFirstTenDistinctServersAndTwelveGateways)
{
    readConfigText("NAMESERVER=nonsense\nNAMESERVER=0.0.0.1\n");
    for (int i = 1; i <= 13; ++i)
        readConfigText("NAMESERVER=0.0.0." + std::to_string(i) + "\nGATEWAY=10.0.0.1\n");
    EXPECT_THAT(config.nameServers, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    EXPECT_EQ(config.gateways.size(), 12);
}

TEST_F(StackConfig, PrefersItsFilesInOrder)
{
    EXPECT_EQ(tcp_config(), -1);
    EXPECT_EQ(newMessages(), "Config file not found\n");
    // From the least preferred to the most: each file joins the former ones and must be the only
    // one read.
    for (const std::string name : {"program/TCP.CFG", "TCP.CFG", "QUORVEL.CFG", "program/QUORVEL.CFG"}) {
        scratch.write(name, "PRINT=" + name + "\n");
        EXPECT_EQ(tcp_config(), 0);
        EXPECT_EQ(newMessages(), name + "\n");
    }
}

TEST_F(StackConfig, IncludesFilesButNeverInACircle)
{
    // A ? in front of a name keeps a missing file from being reported. The inner file names its
    // includer by another path and is still refused; its last entry has no line end and is lost,
    // and the outer file goes on.
    scratch.write("QUORVEL.CFG", "INCLUDE=?absent\nINCLUDE=missing\nINCLUDE=?inner\nPRINT=last\n");
    scratch.write("inner", "PRINT=inner\nINCLUDE=./QUORVEL.CFG\nPRINT=unfinished");
    tcp_config();
    EXPECT_EQ(messages(),
              "Unable to open 'missing'\ninner\nNested too deeply to include './QUORVEL.CFG'\nlast\n");
}

TEST_F(StackConfig, IncludesThatMultiplyComeToAnEnd)
{
    // Each file includes the next one twice, which would come to 2^60 includes at the last level
    // if all were followed.
    for (int level = 0; level < 60; ++level) {
        const std::string line = "INCLUDE=?" + std::to_string(level + 1) + "\n";
        scratch.write(std::to_string(level), line + line);
    }
    readConfigText("INCLUDE=0\nMSS=900\n");
    EXPECT_EQ(MSS, 900);
}

TEST(DottedAddress, IsFourDecimalBytes)
{
    // The 010 is read as ten, 0A, and not as octal.
    EXPECT_EQ(stack::inet_addr("192.168.010.255"), 0xC0A80AFF);
    EXPECT_TRUE(isaddr("0.0.0.0"));
    // 4294967297 is 2^32 + 1, which would pass for 1 if it overflowed 32 bits.
    for (const char* text : {"", "1.2.3", "1.2.3.", "1.2.3.4.5", "1.2.3.256", "1.2.3.4294967297", "1..3.4",
                             "1.2.3.-4", " 1.2.3.4", "1.2.3.4.example.test", "a.b.c.d"})
        EXPECT_FALSE(isaddr(text)) << text;
}

} // namespace
