/*
 * Works the controls of forms in an open window and checks what they show and what the form would
 * send. openForm puts a submit button in front, control moves to a region by its number, and
 * submission asks for the target at the button; savedText and picture give the page as displayed.
 * Changes go through the view, with a setter for each kind of control, and later tests reset,
 * clone or reformat the page to see which values last. The final ones deal with values beyond the
 * limits, a damaged record file and a control that formatting did not finish.
 */
#include "tests/render/window/view_fixture.h"

#include "WWW/sgml.h"
#include "base/messages.h"
#include "base/text.h"
#include "tests/support/strings.h"

#include <fstream>
#include <functional>

namespace {

using testing::HasSubstr;
using testing::Not;
using namespace std::string_literals;

class Forms : public ViewTest {
protected:
    /// The submit button is region 0, so the controls count from 1.
    void openForm(const std::string& controls, const std::string& attributes = "action='http://h/f'",
                  int width = 80)
    {
        open("<form " + attributes + "><input type=submit>" + controls + "</form>", width);
    }

    Target submission()
    {
        // Goes to the button first, because targetURL answers for the region that is current.
        control(0);
        return view().targetURL().value();
    }

    /// The rendering without any white space.
    std::string picture()
    {
        // Fields wrap at different places at each width; without white space the results can be
        // compared with one string.
        std::string text = savedText();
        std::erase_if(text, isBlank);
        return text;
    }
};

TEST_F(Forms, SendWhatThePageGave)
{
    // A blank becomes a plus sign and other special characters their bytes in hex: an ampersand
    // gives %26, a newline %0D%0A. An unchecked box, an empty list, a submit button other than the
    // one used, and reset and file inputs send nothing. If no radio button of a group is checked,
    // the first is sent, as r=1; if two are, the first of them, as r=3.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"<input name='a b' value='a b&amp;c 50% #x=\"y'>", "?a+b=a+b%26c+50%25+%23x%3D%22y"},
        {"<input name=t><input type=hidden name=h value=1><input type=button name=b value=2>", "?t=&h=1&b=2"},
        {"<input type=checkbox name=a value=1><input type=checkbox name=b value=2 checked>", "?b=2"},
        {"<input type=submit name=s value=1><input type=reset name=r><input type=file name=f>", ""},
        {"<input type=radio name=r value=1><input type=radio name=r value=2>", "?r=1"},
        {"<input type=radio name=r value=1><input type=radio name=q value=2>"
         "<input type=radio name=r value=3 checked><input type=radio name=r value=4 checked>",
         "?q=2&r=3"},
        {"<select name=s><option>a<option selected value='x&amp;y'>b<option selected>c</select>", "?s=x%26y"},
        {"<select name=s></select>", ""},
        {"<textarea name=t>one\ntwo</textarea>", "?t=one%0D%0Atwo"},
        {"<input name=t value='\xE9\xA9'>", "?t=%E9%A9"},
    };
    for (const auto& [controls, query] : cases) {
        openForm(controls);
        EXPECT_EQ(submission().address, "http://h/f"s + query) << controls;
    }
}

TEST_F(Forms, AGetReplacesTheQueryOfItsActionAndAPostKeepsIt)
{
    // The action's query and its fragment both go, and q=b takes the place of q=a.
    openForm("<input name=q value=b>", "action='http://h/find?q=a#top'");
    EXPECT_EQ(submission().address, "http://h/find?q=b");
    EXPECT_EQ(submission().method, Method::Get);

    // Posted values travel in the body, so the address keeps its q=a.
    openForm("<input name=q value=b>", "action='http://h/find?q=a' method=POST");
    EXPECT_EQ(submission().address, "http://h/find?q=a");
    EXPECT_EQ(submission().body, "q=b");
}

TEST_F(Forms, ShowAccentsInTheScreensCodeAndSendThemInTheDocuments)
{
    const std::string form =
        "<form action=http://h/f><input type=submit><input name=t value='&eacute;'></form>";
    const std::string utf8 = "<meta http-equiv=content-type content='text/html; charset=utf-8'>";
    for (const auto& [page, query] : {std::pair(form, "t=%FC"), std::pair(utf8 + form, "t=%C3%BC")}) {
        open(page);
        EXPECT_THAT(savedText(), HasSubstr("é___"));
        // 0x81 is ü in the screen's code. It is sent as the single byte FC from the page that
        // names no charset, and as C3 BC from the one in UTF-8.
        view().setTLine(control(1), "\x81");
        EXPECT_THAT(submission().address, testing::EndsWith(query));
    }
}

TEST_F(Forms, ControlsThatWrapChangeOnlyTheirOwnCharacters)
{
    const std::string controls = "<input name=t size=30>,<input type=checkbox name=c>,"
                                 "<textarea name=a cols=20 rows=2></textarea>end";
    for (int width : {16, 17, 23, 40, 80}) {
        openForm("<dir>" + controls, "action=x", width);
        // 36 characters go into a field of 30: the picture stops at t, but the whole value is
        // sent.
        view().setTLine(control(1), "0123456789abcdefghijklmnopqrstuvwxyz");
        view().toggleCB(control(2));
        // The first line is cut at 20 columns and the third finds no room in two rows, yet both
        // are sent whole. The lone carriage return counts as a line break and is sent as %0D%0A,
        // like the newline.
        view().setTArea(control(3), "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nsecond\rthird");
        EXPECT_EQ(picture(), "{Submit}0123456789abcdefghijklmnopqrst,[X],"
                             "ABCDEFGHIJKLMNOPQRSTsecond______________end")
            << width;
        EXPECT_THAT(submission().address,
                    HasSubstr("vwxyz&c=&a=ABCDEFGHIJKLMNOPQRSTUVWXYZ%0D%0Asecond%0D%0Athird"));
    }
}

TEST_F(Forms, ResetRestoresEveryControlAndACloneKeepsIt)
{
    openForm("<input name=t value=old size=5><input type=checkbox name=c checked>"
             "<input type=radio name=r value=1><input type=radio name=r value=2><input type=radio name=q>"
             "<select name=s><option>a<option>b</select><textarea name=a cols=3 rows=1>x</textarea>");
    const std::string initial = submission().address;
    EXPECT_EQ(picture(), "{Submit}old__[X](*)()(*)a___x__");

    view().setTLine(control(1), "new");
    view().toggleCB(control(2));
    // Pushing the second r releases the first, while q, a group of its own, keeps its mark.
    view().pushRB(control(4));
    view().chooseOption(control(6), 1);
    view().setTArea(control(7), "");
    // The clone shows the changed values but also takes over what the page gave, so a reset goes
    // back to that and not to the state at the time of cloning.
    ASSERT_TRUE(windows.back()->openClone());
    windows.push_back(static_cast<TURLWindow*>(TProgram::deskTop->current));
    EXPECT_EQ(picture(), "{Submit}new__[]()(*)(*)b______");
    EXPECT_EQ(submission().address, "http://h/f?t=new&r=2&q=&s=b&a=");

    view().resetForm(*control(0).form);
    EXPECT_EQ(picture(), "{Submit}old__[X](*)()(*)a___x__");
    EXPECT_EQ(submission().address, initial);
}

TEST_F(Forms, AViewCutShortReportsOnlyWhatTheUserLoses)
{
    // The first form holds a control of each kind, none of them changed by the page's reset; the second
    // form lies beyond where Esc ends the formatting.
    const std::string page = "<form action=x><input type=submit><input name=t value=v>"
                             "<input type=checkbox name=c checked><input type=radio name=r value=1>"
                             "<input type=radio name=r value=2><select name=s><option>a<option>b</select>"
                             "<textarea name=a cols=3 rows=1>x</textarea></form><pre>" +
                             repeated("line\n", 3000) + "</pre><form action=y><input name=late>end</form>";
    const struct {
        const char* change;
        std::function<void()> make;
        bool isLost;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the page's own values again",
         [this] {
             // These calls end at what the page had already, the box by going off and on again.
             // Nothing is lost, so the report has to rest on a comparison of values, not on
             // whether a control was touched.
             view().setTLine(control(1), "v");
             view().toggleCB(control(2));
             view().toggleCB(control(2));
             view().pushRB(control(3));
             view().chooseOption(control(5), 0);
             view().setTArea(control(6), "x");
         },
         false},
        {"a field beyond the cut", [this] { view().setTLine(control(7), "typed"); }, true},
        {"a check box", [this] { view().toggleCB(control(2)); }, true},
        {"the other button", [this] { view().pushRB(control(4)); }, true},
        {"the other option", [this] { view().chooseOption(control(5), 1); }, true},
    };
    const std::pair<const char*, std::function<void()>> cuts[] = {
        {"reformat",
         [this] {
             windows.back()->locate({0, 0, 60, TProgram::deskTop->size.y});
             reformatResizedWindows();
         }},
        {"clone",
         [this] {
             ASSERT_TRUE(windows.back()->openClone());
             windows.push_back(static_cast<TURLWindow*>(TProgram::deskTop->current));
         }},
    };
    const std::string lost = messageText(Message::FormValuesLost);
    for (const auto& [cut, cutShort] : cuts) {
        for (const auto& [change, make, isLost] : cases) {
            // A fresh page for each row, since the change and the cut leave both window and values
            // altered.
            open(page);
            make();
            newMessages();
            // The keys are queued beforehand, because Esc has to be waiting while cutShort formats
            // the page.
            screen.type("j");
            screen.press(kbEsc);
            cutShort();
            // Proves that Esc took effect: with the second form's text still there, the row would
            // say nothing about a cut.
            ASSERT_THAT(savedText(), Not(HasSubstr("end"))) << cut;
            EXPECT_EQ(newMessages().find(lost) != std::string::npos, isLost) << cut << ": " << change;
        }
    }
}

TEST_F(Forms, APasswordIsSentButNeverShown)
{
    for (const char* method : {"get", "post"}) {
        openForm("<input type=password name=pw value='secret&amp;more'>",
                 "action=http://h/f?a method="s + method);
        // The value has 11 characters once its entity is decoded, hence 11 stars before the blank
        // rest of the field.
        EXPECT_THAT(savedText(), HasSubstr("***********___"));
        EXPECT_THAT(submission().address + submission().body, HasSubstr("pw=secret%26more"));
        // Both the button's target and the field's own carry the password, so the displayable form
        // of either must hide it.
        for (int region : {0, 1}) {
            control(region);
            EXPECT_THAT(view().targetURL(true)->displayable(), Not(testing::ContainsRegex("secret|more")));
        }
    }
}

TEST_F(Forms, AFieldSubmitsOnlyAFormWithoutAButton)
{
    open("<form action=http://h/f><input name=t value=v></form>");
    // The only region is the field itself, which submits the form as there is no button.
    EXPECT_EQ(view().targetURL()->address, "http://h/f?t=v");

    openForm("<input name=t value=v>");
    control(1);
    // With a button in the form, the field leads to its own control address instead, which carries
    // its name and value.
    EXPECT_EQ(view().targetURL(true)->address, "http://h/f?&t=\"v\"");
}

TEST_F(Forms, ValuesTooLongForAnAddressAreRefusedAndKept)
{
    for (const char* method : {"get", "post"}) {
        openForm("<textarea name=t></textarea>", "action=http://h/f method="s + method);
        // Each ampersand takes three characters as %26, so 20,000 of them come to 60,000. The
        // refusal must leave the user's text as it was, which the size below confirms.
        view().setTArea(control(1), std::string(20000, '&'));
        EXPECT_TRUE(submission().tooLong);
        EXPECT_EQ(control(1).value().size(), 20000);
    }
}

TEST_F(Forms, AFormIsNotSentWithLessThanThePageGave)
{
    const std::string fits(maxFormValue, 'v');
    const std::string tooLong = fits + fits;
    // A value of maxFormValue passes and one of twice that does not; a name of 4,000 characters in
    // front of a fitting value is too much as well. An oversized value in another form does not
    // stop this one.
    const std::pair<std::string, bool> cases[] = {
        {"<input type=hidden name=h value=" + fits + ">", false},
        {"<textarea name=t>" + fits + "</textarea>", false},
        {"<input type=hidden name=h value=" + tooLong + ">", true},
        {"<textarea name=t>" + tooLong + "</textarea>", true},
        {"<select name=s><option value=" + tooLong + ">o</select>", true},
        {"<input name=" + std::string(4000, 'n') + " value=" + fits + ">", true},
        {"</form><form><input name=other value=" + tooLong + ">", false},
    };
    for (const auto& [controls, refused] : cases) {
        openForm(controls, "action=http://h/f method=post");
        EXPECT_EQ(submission().refuseIfTooLong(), refused) << controls.substr(0, 40);
    }
}

TEST_F(Forms, ADamagedRecordFileGivesControlsNoNumberThatOverflows)
{
    openForm("<input name=l><textarea name=a cols=3 rows=1>x</textarea>");
    // Reformatting reads the record file again, in which the field has become a list, and both controls
    // have the largest numbers.
    const std::string name = view().document()->records.name();
    std::string records = scratch.read(name);
    for (const auto& [head, letter] : {std::pair("\x1BIt"s, 'S'), std::pair("\x1BIT"s, 'T')}) {
        const size_t at = records.find(head);
        ASSERT_NE(at, records.npos) << head;
        // The letter is the last of the head's three bytes. Four bytes of index follow, then three
        // numbers of four bytes, each set to 0x7FFFFFFF, where adding 1 would overflow a signed
        // int.
        records[at + head.size() - 1] = letter;
        // Behind the letter, the anchor's index and then the numbers.
        records.replace(at + head.size() + 4, 12, repeated("\xFF\xFF\xFF\x7F", 3));
    }
    // Rewrites the file in place instead of putting another under its name, since the document
    // goes on reading the file it made.
    std::ofstream(name, std::ios::binary) << records;
    windows.back()->locate({0, 0, 60, TProgram::deskTop->size.y});
    reformatResizedWindows();
    EXPECT_EQ(picture(), "{Submit}____________________x__");

    // The reset fills in the text area again, and the list's editor opens.
    view().resetForm(*control(0).form);
    // The check and the key have to be ready beforehand, because the call that opens the list's
    // dialog does not return until it is closed.
    screen.whenIdle([&] { EXPECT_THAT(screen.text(), HasSubstr("Select")); });
    screen.press(kbEnter);
    view().selectDLG(control(1));
    view().setTArea(control(2), "y");
    EXPECT_EQ(picture(), "{Submit}____________________y__");
}

TEST_F(Forms, AControlInWhichFormattingEndedIsLeftAlone)
{
    std::string lines;
    for (int count = 0; count < 15790; ++count)
        lines += "x\n";
    // Formatting has to end inside the area, which starts behind 15,790 lines and with its 200
    // rows would reach about 15,990. If the view's limit changes, the number of lines must follow.
    // The area is then drawn in part, without its text, and sends nothing.
    openForm("<pre>" + lines + "</pre><textarea name=t cols=20 rows=200>text</textarea>");
    EXPECT_THAT(picture(), testing::AllOf(HasSubstr("x____"), Not(HasSubstr("text"))));
    EXPECT_EQ(submission().address, "http://h/f");
}

} // namespace
