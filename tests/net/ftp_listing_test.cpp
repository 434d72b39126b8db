#include "net/ftp_listing.h"

#include "WWW/markup.h"
#include "base/text.h"
#include "tests/support/desktop.h"
#include "tests/support/recording_stream.h"

namespace {

using enum HTFTPServerType;
using testing::HasSubstr;

std::string describe(const std::optional<HTFTPEntry>& entry)
{
    return entry ? joined({entry->name, "|", entry->type, "|", entry->date, "|", std::to_string(entry->size)})
                 : "hidden";
}

std::vector<std::string> entriesOf(const FtpListing& listing)
{
    std::vector<std::string> entries;
    for (auto* at = HTBTree_next(listing.entries); at; at = HTBTree_next(listing.entries, at))
        entries.push_back(describe(at->object));
    return entries;
}

TEST(FtpEntry, EachKindOfServerHasItsRules)
{
    const struct {
        HTFTPServerType server;
        const char *line, *expected;
    } cases[] = {
        {Generic, "a b.txt", "a b.txt|||0"},
        {Dcts, "a.txt", "a.txt|||0"},
        {Cms, "PROFILE.EXEC", "PROFILE.EXEC|octet-stream||0"},
        {TcpConnect, "System Folder/", "System Folder|Directory||0"},
        {MacBinary, "a.gif", "a.gif|image/gif||0"},

        {Unix, "total 12", "hidden"},
        {Unix, "The listing is not available", "hidden"},
        {Unix, "drwxr-xr-x 2 u g 512 Jan 12 10:00 ..", "hidden"},
        {Unix, "drwxr-xr-x 2 u g 512 Jan 12 10:00 pub", "pub|Directory|Jan 12 10:00|0"},
        {MachTen, "-rw-r--r-- 1 u g 5000000000 Jan  5  1997 read me.txt",
         "read me.txt|text/plain|Jan \2405  1997|5000000000"},
        {MacOs, "lrwxrwxrwx 1 u g 7 Feb 11 09:30 x -> y", "x|Symbolic Link|Feb 11 09:30|0"},
        {Unix, "-rw-r--r-- 12 undated.c", "undated.c|text/plain||0"},
        {Unix, "short", "|octet-stream||0"},

        {Windows, "01-23-97  10:10AM       <DIR>          My Files",
         "My Files|Directory|01-23-97  10:10AM|0"},
        {Windows, "01-23-97  10:10AM          1234 a.htm", "a.htm|text/html|01-23-97  10:10AM|1234"},
        {Windows, "01-23-97  10:10AM          1234", "hidden"},
        {Windows, "01-23-97  10:10AM", "hidden"},
        {Windows, "-rw-r--r--   1 owner  group   12 Jan 12 10:00 a.c", "a.c|text/plain|Jan 12 10:00|12"},

        {Vms, "Directory DISK:[PUB]", "hidden"},
        {Vms, "README.TXT;3\t 4/6  12-MAR-1997 10:11:12", "readme.txt|text/plain|Mar 12  1997|2048"},
        {Vms, "A.TAR_Z;1  7  2-MAR-2001 10:11:12", "a.tar_Z|octet-stream|Mar  2 10:11|3584"},
        {Vms, "A.Z;1  900/2  2-MAR-2001 (RWED)", "a.z|octet-stream|Mar  2  2001|900"},
        {Vms, "SUB.DIR;1  1/3  2-MAR-20", "sub|Directory||0"},
    };
    for (const auto& [server, line, expected] : cases) {
        ListingContext context{server, 2001};
        EXPECT_EQ(describe(parseListingLine(line, context)), expected) << line;
    }
}

TEST(FtpListing, ALineDependsOnThoseAroundIt)
{
    EXPECT_THAT(entriesOf(readListing(sourceOf("total 1\n-rw- 1 u g 3 Jan 12 10:00 a.c"), Windows)),
                testing::ElementsAre("a.c|text/plain|Jan 12 10:00|3"));
    EXPECT_THAT(entriesOf(readListing(sourceOf("LONG.C;1\n   4/6 12-MAR-1997 10:11\n\nB.C;2\n"), Vms)),
                testing::ElementsAre("b.c|text/plain||0", "long.c|text/plain|Mar 12  1997|2048"));
}

TEST(FtpListing, WhatHasNoEndIsBoundedAndWhatCameIsKept)
{
    for (const char* forever : {"x", "\n", "name\n", " continued\n"}) {
        for (HTFTPServerType server : {Cms, Vms}) {
            const FtpListing listing = readListing(sourceOf("a;1\nb;1\n", forever), server);
            EXPECT_TRUE(listing.wasAbandoned);
            EXPECT_THAT(entriesOf(listing), testing::Contains(testing::StartsWith("a")));
        }
    }
    const FtpListing listing = readListing(sourceOf(std::string(5000, 'x') + "\nz\n"), Generic);
    EXPECT_TRUE(listing.lineWasCut);
    EXPECT_EQ(entriesOf(listing).size(), 2u);
}

class FtpPage : public DesktopTest {
protected:
    std::string pageAt(std::string_view address, const char* lines, std::string_view welcome = "")
    {
        std::string record;
        const StructuredPtr page = recordingStream(record);
        HTDirTitles(*page, HTAnchor_newUnlisted(address).get());
        whole = writeListing(*page, address, readListing(sourceOf(lines), Unix), welcome);
        return record;
    }

    bool whole = false;
};

TEST_F(FtpPage, ListsTheEntriesSortedBelowTheWelcomeText)
{
    EXPECT_EQ(pageAt("ftp://h/pub/my%20dir",
                     "-rw- 1 u g 12 Jan 12 10:00 B#1.c\ndrwx 1 u g 51 Jan 13 10:00 a\n-rw-r--r-- 12 c\n",
                     "Hi\n"),
              "<TITLE>my dir directory</TITLE><H1>my dir</H1><A my%20dir/..>Up to pub</A>\n"
              "<HR><PRE>Hi\n<HR>"
              "[Jan 13 10:00]  Directory        <A my%20dir/a>a</A>\n"
              "[Jan 12 10:00]  text/plain       <A my%20dir/B%231.c>B#1.c</A>  (12 Bytes)\n"
              "     * octet-stream     <A my%20dir/c>c</A>\n");
}

TEST_F(FtpPage, LinksSuitEveryFormOfTheAddress)
{
    const struct {
        const char *address, *top, *link;
    } cases[] = {
        {"ftp://h", "<TITLE>Welcome  directory</TITLE><H1>Welcome</H1>\n<PRE>", "<A /foo/../x>"},
        {"ftp://h/pub", "<A pub/..>Up to /</A>", "<A pub/x>"},
        {"ftp://h/pub/", "<H1>pub</H1><A ..>Up to /</A>", "<A ./x>"},
        {"ftp://h/a:b", "<A ./a:b/..>Up to /</A>", "<A ./a:b/x>"},
    };
    for (const auto& [address, top, link] : cases)
        EXPECT_THAT(pageAt(address, "-rw-r--r-- 12 x"), testing::AllOf(HasSubstr(top), HasSubstr(link)));
}

TEST_F(FtpPage, EscCutsThePageShort)
{
    screen.press(kbEsc);
    EXPECT_THAT(pageAt("ftp://h/", "a\na\na\na\n-rw-r--r-- 12 last"), testing::Not(HasSubstr("last")));
    EXPECT_FALSE(whole);
}

} // namespace
