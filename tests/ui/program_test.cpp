/*
 * Drives the sample application through its menus, status line, event queue and screen modes, and
 * checks a few parts of the framework without it. Input is queued first; settle() then runs the
 * application until the queue is used up, and app.commands holds the commands that arrived. Where
 * the moment between two events matters, a test calls pollEvent() itself.
 */
#include "tests/ui/sample_application.h"
#include "ui/collection.h"
#include "ui/event_queue.h"
#include "ui/memory.h"

namespace {

using Program = Ui;

TEST_F(Program, MenusAndStatusLineIssueOnlyEnabledCommands)
{
    const struct {
        const char* name;
        std::function<void()> input;
        uint16_t command;
    } cases[] = {
        {"hot letter", [&] { press({altKey('F')}), screen.type("b"); }, cmBeta},
        {"past the separator",
         [&] {
             // Enter opens File at Alpha, and one Down passes the separator to reach Beta.
             press({kbF10, kbEnter, kbDown, kbEnter});
         },
         cmBeta},
        {"around the ends",
         [&] {
             // Right goes from the last menu round to File, and Up from its first item round to
             // its last.
             press({altKey('M'), kbRight, kbUp, kbEnter});
         },
         cmBeta},
        {"letters from the bar", [&] { press({kbF10}), screen.type("mg"); }, cmGamma},
        {"an item's key", [&] { press({kbF2}); }, cmAlpha},
        {"a status key in a menu",
         [&] {
             press({altKey('F'), kbF7});
         },
         cmGamma},
        {"two clicks", [&] { screen.click(3, 0), screen.click(5, 4); }, cmBeta},
        {"a drag",
         [&] {
             // Pressed on More in the bar and let go on the first item below it.
             drag({9, 0}, {11, 2});
         },
         cmGamma},
        {"a status key", [&] { press({kbF7}); }, cmGamma},
        {"a status click", [&] { screen.click(3, 24); }, cmGamma},
        {"a drag off the status line",
         [&] {
             drag({4, 24}, {4, 20});
         },
         0},
        {"a click beside the menu", [&] { press({altKey('F')}), screen.click(50, 9), screen.type("a"); }, 0},
    };
    for (bool enabled : {true, false}) {
        for (const auto& each : cases) {
            TView::setCmdState({cmAlpha, cmBeta, cmGamma}, enabled);
            app.commands.clear();
            each.input();
            // Ends a menu that the input may have left open, so that the next case starts without
            // one.
            press({kbEsc});
            settle();
            // The condition serves as the length: one command if it is enabled and the case
            // expects one, otherwise none.
            EXPECT_EQ(app.commands, std::vector<uint16_t>(enabled && each.command, each.command))
                << each.name;
        }
    }
}

TEST_F(Program, DimsDisabledCommandsAndRestoresWhatAMenuHid)
{
    settle();
    const std::string closed = screen.text();
    TView::disableCommands({cmBeta, cmGamma});
    press({altKey('F')});
    screen.whenIdle([&] {
        EXPECT_THAT(screen.row(2), HasSubstr("\xB3 Alpha  F2 \xB3"));
        EXPECT_EQ(screen.cell(3, 2), (Cell{'A', 0x24}));
        EXPECT_EQ(screen.cell(3, 4), (Cell{'B', 0x78}));
        EXPECT_EQ(screen.cell(1, 24), (Cell{'G', 0x78}));
    });
    press({kbEsc});
    settle();
    // text() has no colours, so the Gamma that is now dimmed in the status line makes no
    // difference.
    EXPECT_EQ(screen.text(), closed);
}

TEST_F(Program, KeepsOnePostedEventThroughPollsAndDrags)
{
    openWindow({0, 0, 30, 8}, "");
    TView::putEvent(TEvent::command(cmAlpha));
    // There is room for one posted event, so Beta replaces Alpha. pollEvent() gives only the key
    // and then nothing, and Beta waits until the application runs.
    TView::putEvent(TEvent::command(cmBeta));
    press({kbEsc});
    TEvent event;
    app.pollEvent(event);
    EXPECT_TRUE(event.isKey(kbEsc));
    app.pollEvent(event);
    EXPECT_EQ(event.what, evNothing);

    screen.mouse(15, 1, mbLeftButton);
    // Posted while the button is down on the title, so the loop that drags the window must leave
    // it for the application.
    screen.whenIdle([] { TView::putEvent(TEvent::command(cmGamma)); });
    screen.mouse(15, 1, 0);
    settle();
    EXPECT_THAT(app.commands, ElementsAre(cmBeta, cmGamma));
}

TEST_F(Program, PaintsDuringALongOperationButLaysOutAfterIt)
{
    screen.resize({60, 20});
    // Polling alone has to paint the screen at its new size, as in a long operation that never
    // returns to the main loop.
    for (TEvent event; screen.row(0).find("File") == std::string::npos || screen.size().rows != 20;)
        app.pollEvent(event);
    // The views still have the old height; settle() lets the application lay them out.
    EXPECT_EQ(app.size.y, 25);
    settle();
    EXPECT_THAT(screen.row(19), HasSubstr("Gamma"));
}

TEST_F(Program, ChangesModeOnlyAsFarAsTheTerminalLetsIt)
{
    const struct {
        bool granted;
        uint16_t asked, mode;
        int rows;
    } steps[] = {
        {false, smCO80 | smFont8x8, smCO80, 25},
        {true, smCO80 | smFont8x8, smCO80 | smFont8x8, 50},
        {true, smCO80, smCO80, 25},
    };
    for (const auto& step : steps) {
        screen.grantsRows = step.granted;
        app.setScreenMode(step.asked);
        EXPECT_EQ(TScreen::screenMode, step.mode);
        // The menu bar and the status line take one row each.
        EXPECT_EQ(deskTop.size.y, step.rows - 2);
    }
}

TEST_F(Program, IgnoresAMouseThatIsSwitchedOff)
{
    TEventQueue::resume(false);
    // The same click issues cmGamma while the mouse is on.
    screen.click(3, 24);
    settle();
    EXPECT_THAT(app.commands, ElementsAre());
}

// The sanitizer ends a program that asks for too much.
#ifndef QUORVEL_SYSTEM_HEAP
TEST_F(Program, RefusesNewViewsWhileTheSafetyPoolIsExhausted)
{
    // No system can provide 2^62 bytes, so the pool stays short and the view is refused.
    TVMemMgr::resizeSafetyPool(size_t{1} << 62);
    EXPECT_EQ(app.validView(std::make_unique<TView>(TRect())), nullptr);
    TVMemMgr::resizeSafetyPool(16);
    EXPECT_NE(app.validView(std::make_unique<TView>(TRect())), nullptr);
    EXPECT_EQ(app.shortages, 1);
}
#endif

TEST(Collection, KeepsTheLowHalfOfManyPositions)
{
    TNSCollection<uint32_t> positions;
    // Each position is 2^32 + index, of which 32 bits keep just the index.
    for (int index = 0; index < 50'000; ++index)
        ASSERT_EQ(positions.insertPos((int64_t{1} << 32) + index), index);
    EXPECT_EQ(positions.atRemove(7), 7U);
    // After the removal every later entry has moved down by one.
    EXPECT_EQ(positions.posAt(49'998), 49'999);
}

TEST(Framework, StopsOnProgrammingErrors)
{
    TNSCollection<uint32_t> positions;
    positions.insertPos(0);
    // With a single entry these are the nearest indexes outside the range on either side. Each
    // check runs in a child process, which may exit without ending the tests.
    for (int index : {-1, 1})
        EXPECT_EXIT(positions.posAt(index), testing::ExitedWithCode(211), "TNSCollection::error");
    EXPECT_EXIT(TBufListEntry::operator delete(TBufListEntry::operator new(1)), testing::ExitedWithCode(255),
                "TBufListEntry::new");
}

} // namespace
