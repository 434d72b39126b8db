/*
 * Puts small pages through the renderer and compares text, styles, links and titles with what is
 * expected, largely as rows of page and records. The fixture starts with showmetas off; setting it
 * to -1 brings out scripts, meta tags and file names in place of images. The last tests starve the
 * renderer of memory or feed it huge input: the text has to survive, while HTML_skippedItems,
 * HTML_skipReason and the messages tell what was dropped.
 */
#include "WWW/mime.h"
#include "base/settings.h"
#include "render/document/converters.h"
#include "tests/render/document/document_fixture.h"

using testing::EndsWith;
using testing::HasSubstr;

namespace {

using Html = DocumentTest;

TEST_F(Html, SmallDocumentGivesItsRecordFile)
{
    showmetas = -1;
    expectRecords({
        {"", ""},
        {"<html><head><title>Demo</title></head><body><h1>Hi</h1><p>Some <a href=x>link</a>.</body></html>",
         "\nTITLE:" + std::string(27, '~') + "Demo\n\n<S Heading1>Hi\n<S Normal>Some <A x>link<a>.\n"},
    });
}

TEST_F(Html, BlocksBreakLinesWithoutDoublingThem)
{
    // After b and its br, the next paragraph adds just one newline, as one is there already, and
    // the paragraph after that adds none. An empty heading sets no style of its own, an unknown
    // align value only breaks the line, and a table cell ends a link left open.
    expectRecords({
        {"a<p>b<br><p> <p>c<br><br><map>", "a\n\nb\n\n c\n\n"},
        {"a<h2></h2>b<h3>c</h3>", "a\n<S Normal>b\n<S Heading3>c\n<S Normal>"},
        {"a<div align=RIGHT>b<div align=x>c</div></div>d", "a<S Right>b\nc\n<S Normal>d"},
        {"<p align=center>a<p>b<p align=left>c", "\n<S Center>a\n\nb\n<S Normal>c"},
        {"a<hr>b", "a\n" + std::string(65, '\xC4') + "\nb"},
        {"<ul><li>a<ol><li>b<dir><li>c</dir></ol><li>d</ul>",
         "\n<S List>* a\n~~* b\n<S Dir>~~~~* c\n<S List>* d\n<S Normal>"},
        {"<dl compact><dt>a<dd>b<dt>c</dl>", "<S GlossaryCompact>a\n\tb<P>c\n<S Normal>"},
        {"<tr><td><a href=x>a<th>b<a href=y>c<tr>d", "\n <A x>a <a>b<A y>c\n<a>d"},
    });
}

TEST_F(Html, InnermostElementDecidesOnTheText)
{
    // In running text each tab, newline or form feed becomes a blank, while inside tt and pre it
    // stays. A listing takes tags as text, and the end tag of a div in a script's string does not
    // end the script.
    expectRecords({
        {"a\tb\nc\fd<tt>\t\n</tt>&nbsp;&eacute;&hellip;", "a b c d\t\n~\x82.~.~."},
        {"<pre>a\n<b>b\n\t<a href=x>c\n</a></b></pre><b>\n</b>",
         "<S Preformatted>a\nb\n\t<A x>c\n<a><S Normal> "},
        {"<listing><b>\n</listing>", "<S Listing><b>\n<S Normal>"},
        {"<style>a</style><applet>b</applet><comment>c</comment><script>d</script>", ""},
        {"<script>t = \"<div>\" + n + \"</div>\";</script>", ""},
    });
    showmetas = -1;
    expectRecords({{"<script>d\n</script>", "d "},
                   {"<script>\"<b>\" + n + \"</b>\"</script>", "\"<b>\" + n + \"</b>\""}});
}

TEST_F(Html, TitleIsShownAndNamesTheAnchor)
{
    const HText* text = render("<title>R&amp;D caf&eacute;</title>");
    // The line on the page is in the screen's code, where é is 0x82; the anchor keeps the title in
    // the document's, as 0xE9.
    EXPECT_THAT(describe(text), EndsWith("TITLE:" + std::string(20, '~') + "R&D caf\x82\n"));
    EXPECT_STREQ(HTAnchor_title(text->anchor.get()), "R&D caf\xE9");
}

TEST_F(Html, AnchorsBecomeRegions)
{
    // A link that only names a place ends at once, and one inside another ends the outer. In an
    // address amp is decoded, while copy and reg before an equals sign stay as written. A frame
    // with an empty source gets its label but no link.
    expectRecords({
        {"<a name=n&amp;m>a</a>", "<A n&m><a>a"},
        {"<a href=x type=t>a<a href=./e/../y#z>b</a>c</a>", "<A t x>a<a><A y#z>b<a>c"},
        {"<a href='x?a=1&amp;b=2&copy=3&reg=eu'>", "<A x?a=1&b=2&copy=3&reg=eu><a>"},
        {"<frame src=f name=N><ilayer src=l&amp;m><area><area href=m alt=M><frame src=''>",
         "\nFrame: <A f>N<a>\nLayer: <A l&m>l&amp;m<a>\nImagemap: <A m>M<a>\nFrame: "},
    });

    // The addresses differ only in the fragment, so both titles are meant for the same parent
    // anchor, where the first stays.
    render("<a href=x title=First></a><a href=x#y title=Second></a>");
    EXPECT_STREQ(HTAnchor_title(HTAnchor_findAddress("http://h/d/x")->parent), "First");
}

TEST_F(Html, ImagesBecomeLinksOfTheirOwn)
{
    // The first image in a link provides the link's text and ends it; both images then become
    // links of their own, and the alt text of the second is not shown.
    expectRecords({
        {"<img src=i><bgsound src=s><embed src=e alt=&lt;E><img alt=a>",
         "<A i> [IMAGE] <a><A s> [BGSOUND] <a><A e> <E <a>"},
        {"<a href=x><img src=i alt=A><img src=j alt=B></a>.",
         "<A x> A <a> <A i>[IMAGE]<a>  <A j>[IMAGE]<a> ."},
    });
    showmetas = -1;
    // Without an alt text the label is the last part of the address: x for e/x, i for p/i. An
    // address that ends in a slash has no such part and falls back to IMAGE.
    expectRecords({
        {"<a href=e/x><img src=p/i></a>", "<A e/x> [x] <a> <A p/i>[i]<a> "},
        {"<a href=x><img src=p/ alt=''></a>", "<A x> [ANCHOR] <a> <A p/>[IMAGE]<a> "},
    });
}

TEST_F(Html, BaseRedirectsLaterLinks)
{
    HText* text = render("<html><a href=x></a><base href=e/><a href=x></a>");
    EXPECT_THAT(describe(text), EndsWith("<A x><a>\n<BASE~HREF=<A e/>e/<a>>\n<A e/x><a>"));
    EXPECT_EQ(text->anchor->address.view(), "http://h/d/page");
    EXPECT_FALSE(text->stale);

    // Here the base precedes everything else, so the document itself moves to that address and
    // turns stale. The second base is resolved against the first and changes only the current
    // address.
    text = render("<base href=http://other/><base href=e/>", "http://h/early");
    EXPECT_EQ(text->anchor->address.view(), "http://other/");
    EXPECT_EQ(HTAnchor_currentAddress(text->anchor.get()), "http://other/e/");
    EXPECT_TRUE(text->stale);
}

TEST_F(Html, MetaIsShownOrObeyed)
{
    // A refresh is shown even with showmetas off, its target as a link.
    expectRecords({
        {"<meta name=a content=b>", ""},
        {"<meta http-equiv=Refresh content='5; URL=n&amp;'>",
         "\n<META HTTP-EQUIV=Refresh CONTENT=5; URL=<A n&>n&amp;<a>>\n"},
        {"<meta http-equiv=refresh content=5>", "\n<META HTTP-EQUIV=refresh CONTENT=5>\n"},
        {"<meta http-equiv=expires content='Fri, 01 Jan 2037 00:00:00 GMT'>", ""},
    });
    // The expiry date above lies ahead, which sets no flag; this holds only until the clock passes
    // it.
    EXPECT_EQ(HTCacheFlags, 0);

    showmetas = -1;
    expectRecords({
        {"<meta content=b name=a><meta>", "\n<META NAME=a CONTENT=b>\n"},
        {"<meta http-equiv=Pragma content=No-Cache><meta http-equiv=expires content=0>", ""},
        {"<meta http-equiv=Content-Type content='text/html; charset=UTF-8'>é", "\x82"},
    });
    EXPECT_EQ(HTCacheFlags, CacheFlag::MetaPragma | CacheFlag::MetaExpired);
}

TEST_F(Html, Utf8PageIsShownDecodedAndKeepsItsAddresses)
{
    showmetas = -1;
    // Text and labels are decoded to the screen's code, but addresses keep the page's UTF-8 bytes.
    expectRecords({{"<meta charset=UTF-8><a name=é href=é#é>é</a><img src=é><frame src=é>",
                    "<A é é#é>\x82<a><A é> [\x82] <a>\nFrame: <A é>\x82<a>\n"}});
}

TEST_F(Html, IsIndexMakesThePageSearchable)
{
    EXPECT_EQ(render("<isindex action=/find>")->anchor->indexAction.view(), "/find");
    EXPECT_EQ(render("<isindex>", "http://h/self")->anchor->indexAction.view(), "http://h/self");
}

TEST_F(Html, ShortMemoryKeepsTheTextAndCountsWhatIsLeftOut)
{
    const Shortage shortage(2);
    expectRecords({
        {"<a href=x>a</a><img src=i><form><input name=n></form>", "a [IMAGE] "},
        {"<frame src=f><base href=b><meta http-equiv=refresh content=0;url=r>",
         "\nFrame: \n<BASE~HREF=b>\n<META HTTP-EQUIV=refresh CONTENT=0;url=r>\n"},
    });
    // One each for the link, the image, the form with its input, the frame, the base and the
    // refresh.
    EXPECT_EQ(HTML_skippedItems, 6);
    EXPECT_EQ(HTML_skipReason, LeftOutReason::MemoryShort);
}

TEST_F(Html, OnePageCannotTakeTheWholeHeap)
{
    constexpr int links = 100000;
    const std::string records = recordsOf(repeated("<a href=x>.</a>", links) + "end");
    const auto made = static_cast<int>(occurrences(records, "<A x>"));
    // These bounds are loose; what has to be exact is that links made and links left out add up to
    // 100,000.
    EXPECT_GT(made, 25000);
    EXPECT_LT(made, 40000);
    EXPECT_EQ(HTML_skippedItems, links - made);
    EXPECT_EQ(HTML_skipReason, LeftOutReason::PageShare);
    EXPECT_THAT(records, EndsWith(".end"));
}

TEST_F(Html, WhatGrowsWithoutEndIsBoundedAndReportedOnce)
{
    const std::string huge(100000, 'x');
    const struct {
        std::string html;
        std::string report;
        size_t maxSize;
    } cases[] = {
        {repeated("<title>", 100) + huge + repeated("</title>", 100), "title is too long", 5000},
        {repeated("<b>", 50000), "200", 100},
        {repeated("<ul><li>", 5000), "Lists are nested", 5000 * 100},
        {"<a href=x>" + repeated("<img src=i>", 5000) + "</a>", "too many images", 5000},
        {"<html>" + repeated("<base href=" + std::string(4000, 'b') + "/>", 12), "address is too long",
         250000},
        {"<form>" + repeated("<textarea name=t>" + huge + "</textarea>", 2), "form is too long", 62000},
        {"<form>" + repeated("<textarea name=t rows=99999999999></textarea>", 2), "too many rows", 9000},
        {"<form><select name=s>" + repeated("<option>o", 21000) + "</select>", "too many options", 900000},
    };
    for (const auto& row : cases) {
        // Discards earlier messages, so that the count below concerns this row alone.
        newMessages();
        const std::string records = recordsOf(row.html + "the rest");
        // Looks at the last 40 characters, so that a failure prints little. A page can leave fewer
        // than that, and without the minimum the unsigned difference would wrap and substr would
        // throw.
        EXPECT_THAT(records.substr(records.size() - std::min<size_t>(records.size(), 40)),
                    HasSubstr("the rest"))
            << row.report;
        EXPECT_LE(records.size(), row.maxSize) << row.report;
        EXPECT_EQ(occurrences(newMessages(), row.report), 1u) << row.report;
    }
}

} // namespace
