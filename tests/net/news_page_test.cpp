#include "net/news_page.h"

#include "WWW/html_dtd.h"
#include "tests/support/recording_stream.h"

#include <gmock/gmock.h>

namespace {

using testing::EndsWith;
using testing::HasSubstr;

const std::string aborted = "<P>Network Error:  news session aborted.<P>";

NewsSession sessionOn(const std::string& text, const std::string& forever = "")
{
    return {sourceOf(text, forever), [](std::string_view) { return true; }};
}

std::string pageOf(void (*write)(HTStructured&, NewsSession&), NewsSession session)
{
    std::string record;
    write(*recordingStream(record), session);
    return record;
}

/// Non-breaking spaces are given as '~'.
std::string indexOf(NewsSession session, uint64_t first = 0, uint64_t last = 0)
{
    std::string record;
    session.HTNews_response();
    writeGroupIndex(*recordingStream(record), session, {"g", first, last});
    std::replace(record.begin(), record.end(), nonBreakingSpace, '~');
    return record;
}

TEST(NewsArticle, ShowsChosenHeadersAndLinksWhatTheTextCites)
{
    EXPECT_EQ(
        pageOf(writeArticle, sessionOn("Path: far\n\taway\nsubject: Hi\nFrom: Joe\n"
                                       "Newsgroups: a.b, c.d\nReferences: <1@h> <2@h>\n\n"
                                       "..dot\nIn article <1@h> see http://h/a, not article <this>\n.\n")),
        "<H2>Subject:  Hi<BR>From: Joe\n<BR></H2>"
        "<DLC><DT>Newsgroups:<DD><A news:a.b>a.b,</A> <A news:c.d>c.d</A>"
        "<DT>References:<DD><A news:<1@h><1@h> </A><A news:<2@h><2@h></A></DLC>\n\n\n<BR><PRE>"
        ".dot\nIn article <A 1@h><1@h></A> see <A http://h/a>http://h/a</A>, not article <this>\n</PRE>");
}

TEST(NewsText, ALongLineIsNeitherBrokenNorTakenForTheEnd)
{
    const std::string line = std::string(512, 'x') + ".";
    EXPECT_THAT(pageOf(writeArticle, sessionOn("X: " + line + "\n\n" + line + "\nmore\n.\n")),
                EndsWith("<PRE>" + line + "\nmore\n</PRE>"));

    std::string record;
    NewsSession session = sessionOn("..a\n" + line + "\n.\nbehind\n");
    copyNewsText(*recordingStream(record), session, "\r\n");
    EXPECT_EQ(record, ".a\r\n" + line + "\r\n");
}

TEST(NewsText, ThatBreaksOffOrNeverEndsSaysSoBehindWhatCame)
{
    EXPECT_THAT(pageOf(writeArticle, sessionOn("\nhalf a li")), EndsWith("half a li</PRE>" + aborted));
    EXPECT_THAT(indexOf(sessionOn("211 2 1 2\n221 ok\nFrom: Joe\n")), HasSubstr("<MENU>" + aborted));
    for (const char* forever : {"x", "\n"})
        EXPECT_TRUE(pageOf(writeGroupList, sessionOn("", forever)).ends_with(aborted));
}

TEST(NewsGroupList, LinksOnlyTheLinesThatDescribeAGroup)
{
    EXPECT_EQ(
        pageOf(writeGroupList, sessionOn("a.b 20 1 y\nodd line\n..c 2 1 y\n.\n")),
        "<H1>Newsgroups</H1><MENU><LI><A news:a.b>a.b 20 1 y\n</A><LI>odd line\n<LI>.c 2 1 y\n<LI></MENU>");
}

TEST(NewsIndex, ShowsARangeWithLinksToItsNeighbours)
{
    const struct {
        const char* reply;
        uint64_t first, last;
        const char *top, *bottom;
    } cases[] = {
        {"211 101 1000 1100", 0, 0,
         "Articles 1081-1100</TITLE> (<A g/1061-1080>Earlier articles</A>...)\n\nArticles in g",
         "</MENU><P>"},
        {"211 101 1000 1100", 1090, 1095, "<A g/1070-1089>", "(<A news:g/1096-1115>Later articles</A>...)\n"},
        {"211 101 1000 1100", 1040, 1080, "1061-1080</TITLE>", "<A news:g>Later articles</A>...)\n"},
        {"211 101 1000 1100", 1040, 1079, "1040-1079</TITLE> (<A g/1000-1039>", "Later articles</A>...)\n"},
        {"211 1 7 7", 0, 99, "Newsgroup g,  Articles 7-7</TITLE>\nAll available articles in g",
         "<MENU><LI>Sent: HEAD 7. Reply: 423 gone</MENU><P>"},
        {"211 1 7 7", 8, 0, "", "\nNo articles in this range.\n"},
        {"211 0 0 0", 0, 0, "", "\nNo articles in this group.\n"},
        {"211 9 1 99999999999999999999", 0, 0, "-9223372036854775807</TITLE>", "</MENU><P>"},
    };
    for (const auto& [reply, first, last, top, bottom] : cases) {
        EXPECT_THAT(indexOf(sessionOn(std::string(reply) + "\n", "423 gone\n"), first, last),
                    testing::AllOf(HasSubstr(top), EndsWith(bottom)));
    }
}

TEST(NewsIndex, AnEntryHasColumnsAndFoldsALongSubject)
{
    const std::string fifty(50, 's');
    const std::string fold = "\n" + std::string(18, '~');
    EXPECT_THAT(indexOf(sessionOn("211 2 1 2\n"
                                  "221 ok\nFROM:  Joseph Longname\nLines: 12\nMessage-ID: <1@h>\nSubject: " +
                                  fifty + fifty + "end\n.\n221 ok\nSubject: no id\n.\n")),
                HasSubstr("<LI><A news:1@h>Joseph~Longn~~~~~12~" + fifty + fold + fifty + fold +
                          "end</A><LI>" + std::string(20, '~') + "no~id</MENU>"));
}

} // namespace
