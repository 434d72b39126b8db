#include "app/mode_dialog.h"

#include "tests/support/desktop.h"

namespace {

using testing::HasSubstr;

using ModeDialog = DesktopTest;

TEST_F(ModeDialog, ChangeModeStepsThroughWhatTheConfigurationAllows)
{
    struct State {
        int word;
        std::string words;
    };
    const struct {
        const char* label;
        std::string auditing;
        std::vector<State> cycle;
    } cases[] = {
        {"Cookie", "Disabled", {{0, "Cookie Mode is Disabled."}}},
        {"Cookie", "Disabled", {{0x11, "is Enabled and ON."}, {0x01, "is Enabled but OFF."}}},
        {"Referer",
         "Enabled",
         {{0x09, "HTTP Referer Mode (refmode) is Enabled but OFF."}, {0x99, "and ON."}}},
        {"Cookie", "Enabled", {{0x05, "but OFF."}, {0x45, "is Enabled but Monitoring."}, {0x55, "and ON."}}},
        {"Cookie", "Enabled", {{0x04, "is Disabled."}, {0x44, "is Disabled but Monitoring."}}},
    };
    for (const auto& each : cases) {
        int word = each.cycle.front().word;
        for (const State& state : each.cycle) {
            screen.whenIdle([&] {
                EXPECT_EQ(word, state.word);
                EXPECT_THAT(screen.text(),
                            AllOf(HasSubstr(state.words), HasSubstr("(Auditing is " + each.auditing)));
                EXPECT_EQ(screen.text().find("Change Mode") != std::string::npos, word != 0);
            });
            screen.press(altKey('M'));
        }
        screen.press(kbEsc);
        manageMode("name", each.label, word);
        EXPECT_EQ(word, each.cycle.front().word);
    }
}

} // namespace
