/*
 * Checks how windows overlap, move, change size, get arranged and are redrawn. Queued input takes
 * effect in settle(), while direct calls such as locate() and zoom() change the bounds at once.
 * Bounds count from the desktop, whose first row is row 1 of the screen, but the mouse and the
 * rows read back count from the screen itself. Probe counts its own draws, which tells a new
 * drawing from a copy out of a window's buffer.
 */
#include "tests/ui/sample_application.h"
#include "ui/memory.h"
#include "ui/scroller.h"

namespace {

/// Fills itself with a letter, and does whatever a test wants done in the middle of drawing.
class Probe : public TView {
public:
    using TView::TView;

    void draw() override
    {
        ++draws;
        whileDrawing();
        // Draws two cells too far on every side, so that a fault in clipping shows on the screen.
        for (int y = -2; y < size.y + 2; ++y)
            writeChar(-2, y, 'p', 0x1E, size.x + 4);
    }

    int draws = 0;
    // Does nothing by default, because calling an empty std::function would throw.
    std::function<void()> whileDrawing = [] {};
};

using Windows = Ui;

TEST_F(Windows, OverlapClipAndCastShadows)
{
    openWindow({0, 0, 24, 6}, "Back", 1)->emplace<Probe>({1, 1, 23, 5});
    openWindow({10, 2, 34, 8}, "Front", 2);
    settle();
    EXPECT_EQ(screen.row(1).substr(0, 25), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Back \xC4\xC4"
                                           "1\xC4\xC4\xC4\xC4\xC4\xBF\xB0");
    EXPECT_EQ(screen.row(3).substr(0, 34), "\xB3ppppppppp\xC9\xCD[\xFE]\xCD\xCD\xCD Front \xCD\xCD"
                                           "2\xCD[\x18]\xCD\xBB");
    // The shadow covers the two columns right of the window, 34 and 35, from its second row down.
    // It changes the colour and leaves the character.
    EXPECT_EQ(screen.cell(35, 4), (Cell{0xB0, 0x08}));
    EXPECT_EQ(screen.cell(36, 4), (Cell{0xB0, 0x71}));
}

TEST_F(Windows, AreSelectedByNumberByNextAndByClick)
{
    TWindow* const first = openWindow({0, 0, 20, 6}, "", 1);
    TWindow* const second = openWindow({20, 0, 40, 6}, "", 2);
    TWindow* const third = openWindow({40, 0, 60, 6}, "", 3);
    // Lets the queued input take effect before it looks.
    const auto selected = [&] { return settle(), deskTop.current; };
    press({altKey('2')});
    EXPECT_EQ(selected(), second);
    // From front to back the windows are now second, third, first, and F6 brings up the hindmost.
    press({kbF6});
    EXPECT_EQ(selected(), first);
    screen.click(45, 3);
    EXPECT_EQ(selected(), third);
    third->hide();
    // A hidden window is not selected by its number.
    press({altKey('3')});
    EXPECT_EQ(selected(), first);
}

TEST_F(Windows, MoveResizeAndZoom)
{
    const TRect start(10, 5, 40, 15);
    const struct {
        const char* name;
        std::function<void()> input;
        TRect expected;
    } cases[] = {
        {"drag the title",
         [&] {
             // Five columns right and three rows up, with the size unchanged.
             drag({20, 6}, {25, 3});
         },
         {15, 2, 45, 12}},
        {"drag over the menu bar",
         [&] {
             // Six rows up would give row -1 of the desktop, so the window stops at row 0.
             drag({21, 6}, {21, 0});
         },
         {10, 0, 40, 10}},
        {"drag the corner",
         [&] {
             // The corner stops where the window is at its smallest, 16 by 6.
             drag({39, 15}, {0, 0});
         },
         {10, 5, 26, 11}},
        {"keys",
         [&] {
             // Left moves the window, from 10 to 9, and Shift+Down makes it a row higher, from 15
             // to 16; Enter keeps both.
             press({kbAltF5, kbLeft}), press({kbDown}, true), press({kbEnter});
         },
         {9, 5, 39, 16}},
        {"keys, then Esc",
         [&] {
             press({kbAltF5, kbHome, kbUp, kbEsc});
         },
         start},
        {"zoom icon", [&] { screen.click(36, 6); }, {0, 0, 80, 23}},
        {"double click", [&] { screen.click(22, 6), screen.click(22, 6); }, {0, 0, 80, 23}},
        {"zoom twice",
         [&] {
             press({kbF5, kbF5});
         },
         start},
    };
    TWindow* const window = openWindow(start, "");
    for (const auto& each : cases) {
        // Every case starts from the same place, also after one that left the window zoomed.
        window->locate(start);
        each.input();
        settle();
        EXPECT_EQ(window->getBounds(), each.expected) << each.name;
    }
}

TEST_F(Windows, OutliveTheEventThatClosesThem)
{
    struct Watched : TWindow {
        Watched(const TRect& bounds, std::string& events) : TWindow(bounds, "Doomed"), log(events) {}
        ~Watched() override { log += " deleted"; }
        void shutDown() override { log += " shut down"; }
        void handleEvent(TEvent& event) override
        {
            TWindow::handleEvent(event);
            // Closing takes the window from its owner while its own handler is still running. This
            // line reads a member after that, so the object must not be deleted yet.
            if (!owner)
                log += "closed";
        }
        std::string& log;
    };
    std::string log;
    deskTop.emplace<Watched>({0, 0, 30, 8}, log);
    screen.click(3, 1);
    settle();
    // Taken out first, and shut down and deleted only after the handler has returned.
    EXPECT_EQ(log, "closed shut down deleted");
    EXPECT_THAT(screen.text(), Not(HasSubstr("Doomed")));
    EXPECT_FALSE(TView::commandEnabled(cmClose));
}

TEST_F(Windows, TileAndCascade)
{
    std::vector<TWindow*> windows;
    for (int count = 1; count <= 9; ++count) {
        windows.push_back(openWindow({0, 0, 20, 6}, ""));
        deskTop.tile(deskTop.getExtent());
        for (int y = 0; y < deskTop.size.y; ++y)
            for (int x = 0; x < deskTop.size.x; ++x)
                ASSERT_EQ(std::count_if(windows.begin(), windows.end(),
                                        [=](TWindow* each) {
                                            return each->getBounds().contains({x, y});
                                        }),
                          1)
                    << count << " windows";
    }
    deskTop.cascade(deskTop.getExtent());
    // Each window starts one column and one row after the one before, and all reach the far corner
    // of the desktop.
    EXPECT_EQ(windows[2]->getBounds(), TRect(2, 2, 80, 23));
    // Nine windows cannot fit into 20 by 10 at their smallest size, so they stay as they were.
    deskTop.tile({0, 0, 20, 10});
    EXPECT_EQ(windows[2]->getBounds(), TRect(2, 2, 80, 23));
}

TEST_F(Windows, StayOnTheDesktopAtAnyTerminalSize)
{
    TWindow* const full = openWindow(deskTop.getExtent(), "Full");
    TScrollBar* const bar = full->standardScrollBar(sbVertical);
    TWindow* const corner = openWindow({60, 17, 80, 23}, "Corner");
    for (ScreenSize size : {ScreenSize{500, 120}, {1, 1}, {0, 0}, {2000, 400}, {33, 11}, {80, 25}}) {
        screen.resize(size);
        settle();
        EXPECT_EQ(full->getBounds(), deskTop.getExtent());
        // A window that equals its part on the desktop lies wholly inside it.
        EXPECT_EQ(corner->getBounds().intersected(deskTop.getExtent()), corner->getBounds());
    }
    // Back at 80 by 25, the bar must be in its old place although the window was squeezed to
    // nothing on the way.
    EXPECT_EQ(bar->getBounds(), TRect(79, 1, 80, 22));
    EXPECT_THAT(screen.row(24), HasSubstr("Gamma"));
}

TEST_F(Windows, StayZoomedAcrossAResizeAndGoBackToWhereTheyWouldHaveMoved)
{
    const TRect start(0, 17, 40, 23);
    for (uint8_t growMode : {gfGrowAll | gfGrowRel, gfGrowLoY | gfGrowHiY | gfGrowHiX}) {
        screen.resize({80, 25});
        settle();
        // The twin is never zoomed and shows where the resize takes an ordinary window with the
        // same bounds and grow mode.
        TWindow* const twin = openWindow(start, "");
        TWindow* const window = openWindow(start, "");
        twin->growMode = window->growMode = growMode;
        window->zoom();
        screen.resize({160, 48});
        settle();
        EXPECT_EQ(window->getBounds(), deskTop.getExtent());
        // Zooming back must not return to the bounds from before the resize, which no longer suit
        // the desktop.
        window->zoom();
        EXPECT_EQ(window->getBounds(), twin->getBounds());
    }
}

TEST_F(Windows, AreDrawnOnceAndThenShownFromTheirBuffers)
{
    Probe* const probe = openWindow({0, 0, 30, 8}, "")->emplace<Probe>({1, 1, 29, 7});
    // Asking a hundred times before anything is shown must not draw a hundred times.
    for (int count = 0; count < 100; ++count)
        probe->drawView();
    drag({15, 1}, {25, 5});
    settle();
    const int draws = probe->draws;
    EXPECT_LE(draws, 3);
    // Moving the window back needs only its buffer, so the count stays the same.
    probe->owner->locate({0, 0, 30, 8});
    settle();
    EXPECT_EQ(probe->draws, draws);

    const std::string before = screen.text();
    EXPECT_TRUE(TBufListEntry::freeHead());
    // The single window had the single buffer, so nothing is left to free. The next paint has to
    // draw the probe once more, and with the same result.
    EXPECT_FALSE(TBufListEntry::freeHead());
    deskTop.drawView();
    settle();
    EXPECT_EQ(probe->draws, draws + 1);
    EXPECT_EQ(screen.text(), before);
}

TEST_F(Windows, SurviveWhatAnAllocationMayDoInsideDraw)
{
    TWindow* const messages = openWindow({0, 4, 30, 10}, "Raised");
    messages->hide();
    openWindow({0, 0, 40, 12}, "")->emplace<Probe>({1, 1, 39, 11})->whileDrawing = [&] {
        // In the middle of a draw this frees every buffer, raises another window and paints again.
        while (TBufListEntry::freeHead()) {
        }
        messages->show();
        messages->makeFirst();
        app.paintNow();
    };
    settle();
    EXPECT_THAT(screen.row(5), HasSubstr("Raised"));
    // Column 29 is the right edge of the raised window: the interrupted draw goes on beside it and
    // not over it.
    EXPECT_EQ(screen.row(6).substr(29, 10), "\xBAppppppppp");
}

TEST_F(Windows, ScrollByKeysAndByTheBar)
{
    TWindow* const window = openWindow({0, 0, 40, 12}, "");
    TScrollBar* const bar = window->standardScrollBar(sbVertical | sbHandleKeyboard);
    TScroller* const scroller = window->emplace<TScroller>({1, 1, 39, 11}, nullptr, bar);
    // The view has 10 lines, so the last top line is 2'000'000'000, close to the limit of a 32-bit
    // int.
    scroller->setLimit(38, 2'000'000'010);
    const auto topLine = [&] { return settle(), scroller->delta.y; };
    // A page is 9 lines, one less than the view shows: 9 + 1 + 1 - 1 = 10.
    press({kbPgDn, kbDown, kbDown, kbUp});
    EXPECT_EQ(topLine(), 10);
    // The arrow at the end of the bar adds 1 and the click below the thumb adds a page: 10 + 1 + 9
    // = 20.
    screen.click(39, 11);
    screen.click(39, 8);
    EXPECT_EQ(topLine(), 20);
    // Pulling the thumb beyond the end of the bar goes to the last position.
    drag({39, 3}, {39, 20});
    EXPECT_EQ(topLine(), 2'000'000'000);

    TScroller successor({1, 1, 39, 11}, nullptr, bar);
    successor.setLimit(38, 50);
    successor.scrollTo(0, 99);
    // 99 is cut to 50 - 10 = 40. The first scroller shares the bar but must keep its own position.
    EXPECT_EQ(successor.delta.y, 40);
    EXPECT_EQ(topLine(), 2'000'000'000);
}

} // namespace
