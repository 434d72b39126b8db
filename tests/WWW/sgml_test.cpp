/*
 * Feeds HTML to the parser and compares what it passes on with an expected trace. parserInto()
 * sets a Tracer behind a new parser, parsed() sends the input through two such parsers, and
 * expectTraces() does so for a table of cases. Elements still open are closed when a parser is
 * released, so the traces include those end tags.
 */
#include "WWW/html_dtd.h"
#include "WWW/mime.h"
#include "WWW/sgml.h"
#include "base/scoped_value.h"
#include "base/text.h"
#include "tests/support/desktop.h"
#include "tests/support/strings.h"

#include <algorithm>
#include <random>

namespace {

/// Writes down the parser's calls: text as it is, "(A HREF=x)", "(/A)" and "(&amp)".
struct Tracer : HTStructured {
    // The string belongs to the caller and must outlive the tracer, which is deleted when the
    // parser finishes.
    std::string& trace;
};

void traceEnd(Tracer* me)
{
    delete me;
}

// Ending and aborting both free the tracer, so nothing may be passed to it after either.
void traceAbort(Tracer* me, int error)
{
    me->trace += formatted("(abort %d)", error);
    delete me;
}

void traceCharacter(Tracer* me, char c)
{
    me->trace += c;
}

void traceStart(Tracer* me, int element, const bool* present, const char* const* value)
{
    // The arrays are indexed by the attribute's place in the DTD. The trace therefore lists
    // attributes in that order and not as they were typed, and those unknown to the DTD never
    // show. A null value is an attribute without "=", an empty one prints as "NAME=".
    const HTTag& tag = HTML_dtd.tags[element];
    me->trace += joined({"(", tag.name});
    for (size_t i = 0; i < tag.attributes.size(); ++i)
        if (present[i])
            me->trace += joined({" ", tag.attributes[i], value[i] ? "=" : "", value[i] ? value[i] : ""});
    me->trace += ')';
}

void traceEndTag(Tracer* me, int element)
{
    me->trace += joined({"(/", HTML_dtd.tags[element].name, ")"});
}

void traceEntity(Tracer* me, int entity)
{
    me->trace += joined({"(&", HTML_dtd.entities[entity].name, ")"});
}

// The slots are matched by position, so their order has to follow the members of the class.
constexpr HTStructuredClass tracerClass = {
    {"tracer", slot<traceEnd>, slot<traceAbort>, slot<traceCharacter>, putStringByWrite, writeByCharacter},
    slot<traceStart>,
    slot<traceEndTag>,
    slot<traceEntity>,
};

StreamPtr parserInto(std::string& trace)
{
    return SGML_new(HTML_dtd, StructuredPtr(new Tracer{{{&tracerClass}}, trace}));
}

/// Also checks that a write gives just what its characters give one by one.
std::string parsed(std::string_view input, bool utf8 = false)
{
    std::string whole, piecemeal;
    const ScopedValue mode(HTUtf8Mode, utf8);
    // The parser is a temporary that goes at the end of the statement, so the trace is complete
    // before it is compared.
    parserInto(whole)->write(input);
    // The mode is set anew, so a change made during the first pass cannot reach the second.
    HTUtf8Mode = utf8;
    writeByCharacter(parserInto(piecemeal).get(), input);
    EXPECT_EQ(whole, piecemeal);
    return whole;
}

struct Case {
    std::string input;
    std::string trace;
};

void expectTraces(std::initializer_list<Case> cases, bool utf8 = false)
{
    for (const Case& row : cases)
        EXPECT_EQ(parsed(row.input, utf8), row.trace) << row.input;
}

using Sgml = DesktopTest;

TEST_F(Sgml, EveryNameOfTheDtdIsFound)
{
    for (const HTTag& tag : HTML_dtd.tags) {
        EXPECT_EQ(SGML_find_tag(HTML_dtd, lowerCased(tag.name)), &tag);
        // An attribute added out of alphabetical order fails here.
        EXPECT_TRUE(std::ranges::is_sorted(tag.attributes)) << tag.name;
    }
    // The lookup must give back the very index, so two entities with one name would fail as well.
    for (int entity = 0; entity < std::ssize(HTML_dtd.entities); ++entity)
        EXPECT_EQ(SGML_find_entity(HTML_dtd, HTML_dtd.entities[entity].name), entity);
}

TEST_F(Sgml, ReadsTagsAndAttributes)
{
    // A repeated attribute replaces the earlier one, so the second "href" drops the value 1. Stray
    // end tags of P and MAP come out as starts, while that of BR gives nothing. The text of an
    // option becomes its label, with blanks squeezed, unless it brings a label of its own.
    expectTraces({
        {"<a Href = 'x>y' id=\"z\" name=n rel>t</A >", "(A HREF=x>y NAME=n REL)t(/A)"},
        {"<a href=1 href name=\"\" rel=><a rev\ntype=t>", "(A HREF NAME= REL)(A REV TYPE=t)(/A)(/A)"},
        {"<br/><img src=\"a\"/><span class=x>b</span>", "(BR)(IMG SRC=a)b"},
        {"a < b > c", "a  c"},
        {"a\r\nb\rc\n\n\r\r\n", "a\nb\nc\n\n\n\n"},
        {"<p align=left></p></map></br>", "(P ALIGN=left)(P)(MAP)"},
        {"<option value=1>  Red \n wine  <option label=L>x<option> <br>",
         "(OPTION LABEL=Red wine VALUE=1)(OPTION LABEL=L)x(OPTION)(BR)"},
    });
}

TEST_F(Sgml, EndsWhatIsOpen)
{
    expectTraces({
        {"<ul><b><i></ul>x", "(UL)(B)(I)(/I)(/B)(/UL)x"},
        {"<html><body><b></i>x", "(HTML)(BODY)(B)(/B)(/BODY)x(/HTML)"},
        {"</b></><b><i></>x", "(B)(I)(/I)x(/B)"},
    });

    std::string trace;
    StreamPtr parser = parserInto(trace);
    parser->write("<b>");
    // Open elements are closed before the error is passed on, so the receiver sees a balanced
    // document even then.
    abortStream(std::move(parser), 7);
    EXPECT_EQ(trace, "(B)(/B)(abort 7)");
}

TEST_F(Sgml, KeepsLiteralAndScriptText)
{
    // XMP ends only at its exact end tag in any case, so "</XMP >" with a blank is text; SCRIPT
    // does accept the blank. A title keeps its references as text but still reads tags.
    expectTraces({
        {"<xmp><b>&lt;<></XMP ></xmpx></xMp>y", "(XMP)<b>&lt;<></XMP ></xmpx>(/XMP)y"},
        {"<title>a&amp;<br></title>", "(TITLE)a&amp;(BR)(/TITLE)"},
        {"<script>a < c<<n;<script x>d</script>", "(SCRIPT)a < c<<n;d(/SCRIPT)"},
        // Markup that a script builds in its strings is its text; only its own end ends it.
        {"<p><script>d = \"<div class='n'>\" + n + \"</div><a href=x></a></p></>\";</SCRIPT >x",
         "(P)(SCRIPT)d = \"<div class='n'>\" + n + \"</div><a href=x></a></p></>\";(/SCRIPT)x"},
    });
}

TEST_F(Sgml, SkipsDeclarations)
{
    // A comment needs "--" directly before ">", so neither "-- >" nor "-x->" ends it. The short
    // "<!-->" opens a comment that runs on to the next "-->", which swallows the e.
    expectTraces({
        {"a<!-- b -- > -x-> <i> --->c<!---->d<!-->e-->f", "acdf"},
        {"<!doctype x [ <!ENTITY y> ] >a<!DOCTYPE x[>b<![CDATA[ >c<!-x>d", "abcd"},
    });
}

TEST_F(Sgml, DecodesReferences)
{
    // A blank that ends a reference is swallowed, but a ">" is kept. Entity names heed case.
    // Numbers without a single-byte character here, such as 0, 26 or 8364, stay as typed, and so
    // does 233 written with five digits.
    expectTraces({
        {"&amp;&lt x&gt>&not&reg<br>", "(&amp)(&lt)x(&gt)>(&not)(&reg)(BR)"},
        {"&AMP; & &&lt;", "&AMP; & &(&lt)"},
        {"&#233;&#0233;&#x41;&#X4a &#8212;", "\xE9\xE9"
                                             "AJ\x97"},
        {"&#00233;&#26;&#0;&#8364;&#x20ac;&#;&#x;&#<br>", "&#00233;&#26;&#0;&#8364;&#x20ac;&#;&#x;&#(BR)"},
    });
}

TEST_F(Sgml, DecodesUtf8ExceptInAddressesAndFormData)
{
    // Plain text and ALT turn into single bytes where one exists, and 中 has none, so it keeps its
    // bytes. SRC, NAME, VALUE, option labels and text areas are left as they came. A lone \xC3 is
    // dropped, but the x behind it is not.
    expectTraces(
        {
            {"é—<img alt=é src=é>", "\xE9\x97(IMG ALT=\xE9 SRC=é)"},
            {"€.中.\xC3x", "\xAC.中.x"},
            {"<input name=é value='“€'>é", "(INPUT NAME=é VALUE=“€)\xE9"},
            {"<option>é ✓<textarea>é<é</textarea>é", "(OPTION LABEL=é ✓)(TEXTAREA)é<é(/TEXTAREA)\xE9"},
        },
        true);
    EXPECT_EQ(parsed("é"), "é");
}

TEST_F(Sgml, ForgottenQuoteEndsTheTagAndIsReportedOnce)
{
    std::string trace;
    // The quote after "a" is missing, so the next one turns up only inside the following tag. The
    // last tag is properly quoted, and its ">" has to remain part of the value.
    parserInto(trace)->write("<img src=\"a>b<img src=\"c>d<input value=\"Next >\">");
    EXPECT_EQ(trace, "(IMG SRC=a)b(IMG SRC=c)d(INPUT VALUE=Next >)");
    EXPECT_EQ(occurrences(messages(), "Unmatched quotes in anchor URL!"), 1u);
}

TEST_F(Sgml, OverlongMarkupBecomesTextButAControlKeepsItsValue)
{
    // A value of 4089 characters still fits in this tag. With two more the tag comes out as text,
    // and "?" takes the place of its beginning.
    const std::string fits(4089, 'x'), state(maxFormValue, 'v');
    // Overlong comments and unknown tags vanish instead of becoming text. A form value is cut one
    // character past maxFormValue, which is why the "m" of "more" remains, and the name behind it
    // is still read.
    expectTraces({
        {"<img src='" + fits + "'>", "(IMG SRC=" + fits + ")"},
        {"<img src='" + fits + "yz'><br>", "?" + fits + "yz'>(BR)"},
        {"<!--" + fits + fits + "--><span " + fits + fits + ">a", "a"},
        {"<input value='" + state + "' name=n>", "(INPUT NAME=n VALUE=" + state + ")"},
        {"<input value=" + state + "more name=n>", "(INPUT NAME=n VALUE=" + state + "m)"},
    });
}

TEST_F(Sgml, EndlessNestingStaysBalancedAndLiteralTextStaysLiteral)
{
    // However deep the nesting, each start must get its end, and XMP must still switch to literal
    // text, so "<i>" is not read as a tag.
    const std::string trace = parsed(repeated("<b>", 5000) + "<xmp><i></xmp>");
    EXPECT_EQ(occurrences(trace, "(/B)"), 5000u);
    EXPECT_THAT(trace, testing::HasSubstr("(/B)(XMP)<i>(/XMP)"));
}

TEST_F(Sgml, RunsGiveWhatSingleCharactersGiveOnNoise)
{
    // The pieces are fragments of markup, so that random joins cut tags, quotes, references and
    // UTF-8 sequences at odd places. Two of the long ones make 4088 characters, close to the
    // length at which a tag turns into text.
    const std::string pieces[] = {"<",   ">",           "</",     "<!--",   "-",
                                  "&",   "#",           ";",      "\"",     "'",
                                  "=",   " ",           "\r",     "\n",     "a",
                                  "xmp", "input value", "option", "script", "amp",
                                  "65",  "\xC3",        "\xA9",   "\xE2",   std::string(2044, 'x')};
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(1);
    for (int round = 0; round < 500 && !HasFailure(); ++round) {
        std::string input;
        for (int i = 0; i < 200; ++i)
            input += pieces[random() % std::size(pieces)];
        // The result is not needed, because parsed() itself compares the two ways of writing. Odd
        // rounds run in UTF-8 mode.
        parsed(input, round % 2);
    }
}

} // namespace
