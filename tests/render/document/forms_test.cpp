/*
 * Renders pages with forms and compares their records with the notation of describe. Most tests go
 * through recordsOf, with expectControls putting the form around each row; one writes to the
 * parser in pieces, so that memory can run short in between. What is left out adds up in
 * HTML_skippedItems. The last two tests check makeControlAddress against its inverse,
 * parseControlAddress, without rendering.
 */
#include "WWW/mime.h"
#include "WWW/parse.h"
#include "render/document/control_address.h"
#include "render/document/converters.h"
#include "tests/render/document/document_fixture.h"

namespace {

class Forms : public DocumentTest {
protected:
    /// Each case stands in a form with the action "A".
    static void expectControls(std::initializer_list<Case> cases)
    {
        // The page has no closing form tag, so the f record expected at the end also shows that
        // the page's end closes the form.
        for (const Case& row : cases)
            EXPECT_EQ(recordsOf("<form action=A>" + row.html), "<F get A>" + row.records + "<f>") << row.html;
    }

    static std::string field(size_t width) { return std::string(width, '_'); }
};

TEST_F(Forms, FormLeadsToItsActionWithoutAFragment)
{
    // A new form tag ends the open form, and an action of only a fragment leads to the page
    // itself. The method put, controls outside a form and a form inside a link leave no record,
    // nor do they count as left out.
    expectRecords({
        {"<form method=POST action='a?b&amp;c#d'><form action=#top>", "<F post a?b&c><f><F get page><f>"},
        {"<form method=put><input name=n></form><input name=n><select name=s><option>a</select>", ""},
        {"<a href=x><form></a>", "<A x><a>"},
    });
    EXPECT_EQ(HTML_skippedItems, 0);
}

TEST_F(Forms, ControlsOfAFormThatLeadsNowhereAreCountedAsLeftOut)
{
    // 9 characters, the limit less 10, and 1 more make exactly maxAddressLength; the action adds
    // three and goes past it.
    const std::string page = "http://h/" + std::string(maxAddressLength - 10, 'p') + "/";
    render("<form action=far><input name=n><textarea name=t>x</textarea>", page);
    EXPECT_EQ(HTML_skippedItems, 2);
    EXPECT_EQ(HTML_skipReason, LeftOutReason::FormAddressTooLong);

    // Short memory, which leaves out more, is named before them, whichever comes first.
    {
        const Shortage shortage(2);
        render("<a href=x>a</a>");
    }
    render("<form action=far><input name=n></form>", page);
    // The count runs on across pages: two controls, then the link, then one input.
    EXPECT_EQ(HTML_skippedItems, 4);
    EXPECT_EQ(HTML_skipReason, LeftOutReason::MemoryShort);
}

TEST_F(Forms, InputsGetTheirRecordsAndFields)
{
    // The three numbers are maxlength, size and a mark for checked. Without a size a text field is
    // 20 wide; size=100 is recorded as such but drawn 72 wide. The lone radio button shows as
    // pushed although its mark is 0.
    expectControls({
        {"<input name=n value=v maxlength=9>", " <I t 9 0 0 A?&n=\"v>" + field(20) + "<a> "},
        {"<input type=PASSWORD name=n size=100>", " <I p 0 100 0 A?&n=\">" + field(72) + "<a> "},
        {"<input type=file name=n value=" + field(30) + ">",
         " <I f 0 0 0 A?&n=\"" + field(30) + ">" + field(30) + "<a> "},
        {"<input type=checkbox name=c checked><input type=radio name=r>",
         " <I c 0 0 1 A?&c=\">[X]<a>  <I r 0 0 0 A?&r=\">(*)<a> "},
        {"<input type=RESET><input type=submit value='Go on'>",
         " <I R 0 0 0 A>{Reset}<a>  <I s 0 0 0 A>{Go~on}<a> "},
        {"<input type=hidden name=h value=../A#b>", "<I h 0 0 0 A?&h=\"../A#b><a>"},
        {"<input type=image src=i>", " <A i>[IMAGE]<a>  <I s 0 0 0 A>{Submit}<a> "},
        {"<input type=image src=i name=n alt=Go>", " <A i>[IMAGE]<a>  <I s 0 0 0 A?&n=\"Go>{Go}<a> "},
        {"<input type=image src=i alt=Go value=v>", " <A i>Go<a>  <I s 0 0 0 A>{v}<a> "},
        {"<input type=image name=n>", " <I i 0 0 0 A?&n=\"><a> "},
        {"<input><input type name=n><input type=date name=n><input type=image>", ""},
    });
}

TEST_F(Forms, ListsNumberTheirOptions)
{
    // Options count from 1, and a small o marks the selected one. Without a value attribute the
    // label serves as the value, as for red. A longest label of four characters gives a field of
    // 6, one character or none a field of 4.
    expectControls({
        {"<select name=c><option>red<option selected value=a&amp;b>gr&uuml;n<option><input name=n></select>",
         "<Z><O red A(1)?&c=\"red><o gr\x81n A(2)?&c=\"a&b> <z>" + field(6) + "<a> "},
        {"<select name=c></select><select><option>a</select>", "<Z> <z>" + field(4) + "<a> "},
        // A list left open takes in the options of the next one, instead of vanishing behind it.
        {"<select name=a><option>b<select name=c><option>d</select>",
         "<Z><O b A(1)?&a=\"b><O d A(2)?&a=\"d> <z>" + field(4) + "<a> "},
    });
}

TEST_F(Forms, TextAreasTakeTheirSizeFromTheTagOrTheText)
{
    // The longest line sets the width, 30 here, while cols=100 is cut to 72. An area without a
    // name makes no control and leaves its text on the page.
    const std::string text = std::string(30, 'x') + "\n&lt;b>";
    expectControls({
        {"<textarea name=t>" + text + "</textarea>",
         "\n<I T 30 0 6 A?&t=\"" + std::string(30, 'x') + "\n<b>>" + repeated(field(30) + '\n', 6) + "<a>"},
        {"<textarea name=t cols=100 rows=1></textarea>", "\n<I T 72 0 1 A?&t=\">" + field(72) + "\n<a>"},
        {"<textarea>" + text + "</textarea>", text},
    });
}

TEST_F(Forms, TextAreaThatMemoryNoLongerAllowsIsShownAsText)
{
    const AnchorRef<HTAnchor> anchor = HTAnchor_findAddress("http://h/d/page");
    StreamPtr parser = HTMLPresent({}, anchor->parent, nullptr);
    parser->write("<form><textarea name=t>a&amp;");
    // The area is open and has taken in its first letters. It must now give up the control, yet
    // keep the text of both writes.
    const Shortage shortage(2);
    parser->write("b</textarea><input name=n><select name=s>");
    parser.reset();
    EXPECT_THAT(describe(anchor->parent->document), testing::EndsWith("<F get page>a&b<f>"));
    EXPECT_EQ(HTML_skippedItems, 3);
}

TEST_F(Forms, DataStayInTheDocumentsCodeWhileLabelsAreMapped)
{
    HTUtf8Mode = 1;
    // Values keep the page's UTF-8, entities included, while labels go to the one-byte screen
    // code: 0x82 for é, and a question mark for the check mark, which has no place there.
    expectControls({
        {"<input type=submit name=é value='é&eacute;&#10003;'>", " <I s 0 0 0 A?&é=\"éé✓>{\x82\x82?}<a> "},
        {"<select name=s><option>中é</select>", "<Z><O ?\x82 A(1)?&s=\"中é> <z>" + field(4) + "<a> "},
        {"<textarea name=t cols=1 rows=1>“€”</textarea><textarea>é</textarea>",
         "\n<I T 1 0 1 A?&t=\"“€”>_\n<a>\x82"},
    });
}

TEST(ControlAddresses, GiveBackWhateverWentIn)
{
    const std::string_view awkward[] = {"a", "a?&b", "a=\"b", "?", "=", "%41%", "a#b", "/../", "\xE9 \n"};
    for (std::string_view action : {"http://h/a", "http://h/a?", "http://h/a?&b="}) {
        for (std::string_view name : awkward) {
            for (std::string_view value : awkward) {
                const std::string address = makeControlAddress(action, name, value).value();
                const ControlAddress control = parseControlAddress(address);
                EXPECT_EQ(std::tuple(control.action, control.name, control.value),
                          std::tuple(action, name, value));
            }
        }
    }
}

TEST(ControlAddresses, ActionCannotPassForAControl)
{
    // The action itself contains the marks of a control. Its quote is written as %22 and its
    // fragment dropped, so parsing stops at the real marks behind it.
    const std::string address = makeControlAddress("http://h/a?&b=\"c#d", "", "Send").value();
    EXPECT_EQ(parseControlAddress(address).action, "http://h/a?&b=%22c");
    EXPECT_EQ(parseControlAddress(address).name, "");
    EXPECT_FALSE(makeControlAddress("http://h/", "n", std::string(maxAddressLength, 'v')));
}

} // namespace
