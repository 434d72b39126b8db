/// A small application on a terminal in memory, and the fixture that works it.
#pragma once

#include "tests/support/memory_terminal.h"
#include "ui/dialog.h"
#include "ui/program.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// SampleApplication records the commands from this number up, so one added for a test must not lie
// below it.
constexpr uint16_t cmAlpha = 100;
constexpr uint16_t cmBeta = 101;
constexpr uint16_t cmGamma = 102;

// Notes the commands and the shortages of memory that reach the application, for a test to
// compare.
class SampleApplication : public TApplication {
public:
    SampleApplication() : TApplication({makeStatusLine, makeMenuBar, initDeskTop}) {}

    void handleEvent(TEvent& event) override
    {
        // Noted before the base class handles the event, as that may clear it.
        if ((event.what & evCommand) && event.message.command >= cmAlpha)
            commands.push_back(event.message.command);
        TApplication::handleEvent(event);
    }

    void outOfMemory() override { ++shortages; }

    std::vector<uint16_t> commands;
    int shortages = 0;

private:
    static std::unique_ptr<TStatusLine> makeStatusLine(TRect screen)
    {
        // The rectangle comes in as the whole screen and is cut down to its bottom row.
        screen.a.y = screen.b.y - 1;
        // The items without text show nothing and are there for their keys.
        return std::make_unique<TStatusLine>(screen, std::vector<TStatusItem>{
                                                         {"", kbF10, cmMenu},
                                                         {"", kbAltF3, cmClose},
                                                         {"", kbF5, cmZoom},
                                                         {"", kbAltF5, cmResize},
                                                         {"", kbF6, cmNext},
                                                         {"~Gamma~", kbF7, cmGamma},
                                                     });
    }

    static std::unique_ptr<TMenuBar> makeMenuBar(TRect screen)
    {
        screen.b.y = 1;
        // The empty item is the separator, so Beta is the third row of its menu.
        return std::make_unique<TMenuBar>(
            screen, std::vector<TSubMenu>{
                        {"~F~ile", altKey('F'), {{"~A~lpha", cmAlpha, kbF2, "F2"}, {}, {"~B~eta", cmBeta}}},
                        {"~M~ore", altKey('M'), {{"~G~amma", cmGamma}}},
                    });
    }
};

// Input is only queued by press(), drag() and the calls on `screen`; it takes effect when settle()
// runs the application or a test executes a dialog.
class Ui : public testing::Test {
protected:
    /// Runs the application until the queued input is used up and the screen is shown.
    void settle()
    {
        // Queued behind all other input, this ends run() the first time the program would sleep
        // with that input handled.
        screen.whenIdle([this] { app.endModal(cmQuit); });
        app.run();
    }

    void press(std::initializer_list<uint16_t> keys, bool shift = false)
    {
        for (uint16_t key : keys)
            screen.press(key, shift);
    }

    void drag(TPoint from, TPoint to)
    {
        screen.mouse(from.x, from.y, mbLeftButton);
        // The button is still down here, which makes it a movement and not a second click.
        screen.mouse(to.x, to.y, mbLeftButton);
        screen.mouse(to.x, to.y, 0);
    }

    /// Keeps the screen in `seen` at this point of the input.
    void look()
    {
        // A later look() replaces what an earlier one kept.
        screen.whenIdle([this] { seen = screen.text(); });
    }

    TWindow* openWindow(const TRect& bounds, std::string_view title, int number = wnNoNumber)
    {
        TWindow* const window = deskTop.emplace<TWindow>(bounds, title, number);
        // tile() and cascade() arrange only windows with this option.
        window->options |= ofTileable;
        return window;
    }

    // The order of these members matters. The terminal must be in place before the application
    // starts and until it has gone, and the desktop exists only once the application has made it.
    MemoryTerminal screen;
    SampleApplication app;
    TDeskTop& deskTop = *TProgram::deskTop;
    std::string seen;
};
