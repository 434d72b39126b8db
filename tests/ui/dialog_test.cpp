/*
 * Runs real dialogs and views against the terminal in memory. A test queues keys and mouse reports
 * first; run() then executes the dialog, which uses up the queue until something ends it, so the
 * input has to include a way out. What can be seen only while the dialog is open is caught by a
 * step, through look() or whenIdle(). One dialog serves all cases of a test, so focus, text and
 * disabled commands carry over from case to case unless they are set again.
 */
#include "tests/ui/sample_application.h"
#include "ui/button.h"
#include "ui/history.h"
#include "ui/list_box.h"
#include "ui/memo.h"
#include "ui/message_box.h"
#include "ui/static_text.h"
#include "ui/terminal_view.h"
#include "ui/word_wrap.h"

namespace {

constexpr int historyId = 9;

/// The dialog lies at the desktop's corner: a place in it is one row lower on the screen.
class Dialog : public Ui {
protected:
    Dialog()
    {
        // The line and the memo are made by the member initializers, before this body runs, and so
        // come first in the order of focus: Tab goes from the line to the memo, then to OK;
        // Shift+Tab goes from the line round to Yes.
        dialog.emplace<THistory>({14, 1, 17, 2}, line, historyId);
        dialog.emplace<TLabel>({2, 3, 12, 4}, "~T~ext", memo);
        dialog.emplace<TButton>({20, 1, 30, 3}, "~O~K", cmOK, bfDefault);
        dialog.emplace<TButton>({20, 3, 30, 5}, "~Y~es", cmYes);
    }

    uint16_t run() { return deskTop.execView(dialog); }

    TDialog dialog{{0, 0, 40, 12}, "Sample"};
    TInputLine* line = dialog.emplace<TInputLine>({2, 1, 14, 2}, 16);
    TMemo* memo = dialog.emplace<TMemo>({2, 4, 14, 7}, nullptr, nullptr, 40);
};

TEST_F(Dialog, EndsByKeyAndByMouse)
{
    // In the case of the plain letter, the line and the memo take the two o's as text; y works as
    // a hot key because the focus is on a button by then.
    const struct {
        const char* name;
        std::function<void()> input;
        uint16_t result;
    } cases[] = {
        {"Enter", [&] { press({kbEnter}); }, cmOK},
        {"Esc", [&] { press({kbEsc}); }, cmCancel},
        {"the close icon", [&] { screen.click(3, 1); }, cmCancel},
        {"a hot key", [&] { press({altKey('Y')}); }, cmYes},
        {"Enter on another button",
         [&] {
             // Enter presses the button in focus, Yes, and not the default one.
             press({kbShiftTab, kbEnter});
         },
         cmYes},
        {"Space",
         [&] {
             press({kbTab, kbTab}), screen.type(" ");
         },
         cmOK},
        {"a plain letter outside the fields", [&] { screen.type("o\to\ty"); }, cmYes},
        {"a click", [&] { screen.click(25, 4); }, cmYes},
        {"a drag off the button",
         [&] {
             // The button is let go five rows below Yes, which then does nothing, so it takes Esc
             // to end the dialog.
             drag({24, 4}, {24, 9}), press({kbEsc});
         },
         cmCancel},
        {"a disabled button",
         [&] {
             // This case has to stay last: nothing enables cmYes again, and earlier ones need it.
             TView::disableCommands({cmYes}), press({altKey('Y'), kbEsc});
         },
         cmCancel},
    };
    for (const auto& each : cases) {
        // The cases count their Tabs from the line, wherever the one before left the focus.
        line->select();
        each.input();
        EXPECT_EQ(run(), each.result) << each.name;
    }
}

TEST_F(Dialog, KeepsTheFocusAndTheFrontWhenAWindowIsRaised)
{
    TWindow* const window = openWindow({0, 0, 60, 20}, "Behind");
    screen.whenIdle([&] { window->makeFirst(); });
    // This hits the window behind, outside the 40 columns of the dialog; the letters that follow
    // must still reach the line.
    screen.click(50, 15);
    screen.type("abc");
    screen.whenIdle([&] {
        EXPECT_THAT(screen.row(2), HasSubstr("abc"));
        // The line starts in column 2, leaves one column free and holds three letters: 2 + 1 + 3 =
        // 6.
        EXPECT_EQ((TPoint{screen.cursorColumn, screen.cursorRow}), (TPoint{6, 2}));
        EXPECT_EQ(screen.cursorShape, CursorShape::Line);
    });
    press({kbEnter});
    run();
    EXPECT_TRUE(window->getState(sfFocused | sfActive));
    EXPECT_TRUE(TView::commandEnabled(cmZoom));
}

TEST_F(Dialog, InputLineEdits)
{
    const struct {
        std::function<void()> input;
        const char* text;
    } cases[] = {
        {[&] { screen.type("new"); }, "new"},
        {[&] {
             // Backspace at the start does nothing, so only the last and the first letter go.
             press({kbEnd, kbBack, kbHome, kbBack, kbDel});
         },
         "ne tw"},
        {[&] { press({kbCtrlLeft}), screen.type("x\x82"); }, "one x\x82two"},
        {[&] {
             press({kbHome}), press({kbRight, kbRight}, true), screen.type("-");
         },
         "-e two"},
        {[&] {
             // Ins switches to overwriting, where "four" replaces "two" and adds its last letter;
             // the second Ins switches back for the cases that follow.
             press({kbCtrlLeft, kbIns}), screen.type("four"), press({kbIns});
         },
         "one four"},
        {[&] {
             // The text starts in column 3, so columns 5 to 8 are positions 2 to 5, and "e t"
             // goes.
             drag({5, 2}, {8, 2}), press({kbDel});
         },
         "onwo"},
        {[&] { screen.type("0123456789abcdefXYZ"); }, "0123456789abcdef"},
    };
    for (const auto& each : cases) {
        line->setText("one two");
        each.input();
        look();
        press({kbEnter});
        run();
        EXPECT_EQ(line->text(), each.text);
    }
    // `seen` is from the last case. Of the 16 characters that the line accepts, its 12 columns
    // show a mark for the hidden beginning, the last ten, and a blank for the cursor.
    EXPECT_THAT(seen, HasSubstr("\x11"
                                "6789abcdef "));
}

TEST_F(Dialog, MemoEdits)
{
    const struct {
        std::function<void()> input;
        std::string text;
    } cases[] = {
        {[&] {
             press({kbEnd, kbEnter}), screen.type("x");
         },
         "first\rx\r\tb\rlast"},
        {[&] {
             press({kbDown, kbBack});
         },
         "first\tb\rlast"},
        {[&] {
             // A tab reaches to column 8, so End stops at column 9 and Down lands at the end of
             // the shorter last line; the second Down has nowhere to go.
             press({kbDown, kbEnd, kbDown, kbDown, kbBack});
         },
         "first\r\tb\rlas"},
        {[&] {
             // The first Down lands inside the tab and falls back to its start. The second
             // therefore reaches column 0 of the last line, and all of "last" stays.
             press({kbRight}), press({kbDown, kbDown}, true), press({kbDel});
         },
         "flast"},
        {[&] { press({kbDown}), screen.type("\x19"); }, "first\rlast"},
        {[&] { screen.click(10, 6), screen.type("a"); }, "first\r\tab\rlast"},
        {[&] { press({kbCtrlEnd}), screen.type("\r\r" + std::string(50, 'z')); },
         "first\r\tb\rlast\r\r" + std::string(25, 'z')},
    };
    for (const auto& each : cases) {
        memo->setText("first\r\tb\rlast");
        // The hot key of the label moves the focus to the memo.
        press({altKey('T')});
        each.input();
        look();
        // Enter would only add a line to the memo.
        press({kbEsc});
        run();
        EXPECT_EQ(memo->text(), each.text);
    }
    // `seen` is from the last case: 13 characters and two line ends leave room for 25 of the 50
    // z's in a buffer of 40, and the view has scrolled sideways to their end.
    EXPECT_THAT(seen, HasSubstr(" zzzzzzzzzzz "));
}

TEST_F(Dialog, HistoryOffersWhatWasAccepted)
{
    // \r accepts the dialog and \x1B cancels it, so "cancelled" is not kept; the second "old"
    // moves to the front and makes no second entry.
    for (const char* typed : {"old\r", "new\r", "cancelled\x1B", "old\r"}) {
        line->setText("");
        screen.type(typed);
        run();
    }
    EXPECT_EQ(historyStr(historyId, 0), "old");
    EXPECT_NE(historyStr(historyId, 2), "old");
    // The first Down opens the list at "old", the second goes on to "new", Enter takes it, and Esc
    // leaves the dialog with the line changed.
    press({kbDown, kbDown, kbEnter, kbEsc});
    run();
    EXPECT_EQ(line->text(), "new");

    for (int number = 0; number < 1000; ++number)
        historyAdd(historyId, std::to_string(number));
    // The history has limited room, and the oldest entries make way for new ones.
    EXPECT_LT(historyCount(historyId), 100);
    EXPECT_EQ(historyStr(historyId, 0), "999");
}

TEST_F(Dialog, ListScrollsBothWaysAndTakesADoubleClick)
{
    TScrollBar* const vertical = dialog.emplace<TScrollBar>({35, 7, 36, 10});
    TScrollBar* const horizontal = dialog.emplace<TScrollBar>({20, 10, 35, 11});
    TListBoxH* const list = dialog.emplace<TListBoxH>({20, 7, 35, 10}, vertical, horizontal, 2);
    TListBoxH::List items;
    for (int number = 0; number < 10'000; ++number)
        items.insert("item " + std::to_string(number) + " of many");
    list->setData({&items, 9000});
    // What getData() gives must restore the same items and the same focus.
    list->setData(list->getData());
    list->select();
    press({kbPgDn, kbRight, kbRight, kbRight, kbRight, characterKey(controlCharacter('S'))});
    look();
    // The page of three rows ends with item 9003, so its first row, 8 on the screen, is item 9001.
    // The second click on it makes a double click, which accepts the dialog.
    screen.click(25, 8);
    screen.click(25, 8);
    EXPECT_EQ(run(), cmOK);
    EXPECT_THAT(seen, HasSubstr(" tem 9003 of ma\x1F"));
    EXPECT_EQ(list->focused, 9001);
    EXPECT_EQ(vertical->value, 9001);

    // On an empty list the keys must find nothing to move to.
    list->newList({});
    press({kbDown, kbEnd, kbEsc});
    run();
    EXPECT_EQ(list->range, 0);
}

TEST_F(Dialog, MessageBoxShowsAllOfALongText)
{
    std::string text;
    for (int count = 0; count < 80; ++count)
        text += "word ";
    // Taken when the box first waits for input; the n that follows then answers No.
    look();
    screen.type("n");
    EXPECT_EQ(messageBox(text + "the end?", mfConfirmation | mfYesButton | mfNoButton), cmNo);
    EXPECT_THAT(seen, testing::AllOf(HasSubstr("Confirm"), HasSubstr("end?")));
}

TEST_F(Dialog, TerminalShowsTheEndAndDropsWholeOldLines)
{
    TTerminal* const log =
        openWindow({0, 0, 16, 6}, "")->emplace<TTerminal>({1, 1, 15, 5}, nullptr, nullptr, 40);
    // Kept to show at the end that the text never moved to other memory.
    const char* const storage = log->text().data();
    log->write("the oldest line\r\n1\n2\n3\n");
    // These 23 characters do not fit into the 40 beside the earlier text. The oldest line goes as
    // a whole, which leaves 6 + 23 = 29.
    log->write("a line that is too long");
    settle();
    EXPECT_EQ(log->text(), "1\n2\n3\na line that is too long");
    EXPECT_EQ(screen.row(4).substr(1, 14) + screen.row(5).substr(1, 14), "a line that istoo long      ");
    // A single line longer than the buffer has no line end to cut at, so just its last 40
    // characters stay.
    log->write(std::string(500, 'x') + "!");
    EXPECT_EQ(log->text(), std::string(39, 'x') + "!");
    EXPECT_EQ(log->text().data(), storage);
}

TEST(WordWrap, BreaksAtLineEndsThenBlanksThenAnywhere)
{
    // Rows are 5 wide. A word that fits a row of its own moves there whole, like bcdef, but the
    // longer bcdefghij fills up the current row and is cut. The blank or line end at a break
    // belongs to neither row.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"ab cd ef", "ab cd|ef|"}, {"ab\n\n cd", "ab|| cd|"},
        {"abcde\nf", "abcde|f|"},  {"a bcdefghij k", "a bcd|efghi|j k|"},
        {"a bcdef", "a|bcdef|"},
    };
    for (auto [text, expected] : cases) {
        std::string rows;
        // takeRow() shortens `text` by what it takes, which is what ends the loop.
        while (!text.empty())
            rows += std::string(takeRow(text, 5)) + '|';
        EXPECT_EQ(rows, expected);
    }
}

} // namespace
