#include "base/prompts.h"

#include "base/dialogs.h"
#include "base/memory.h"
#include "tests/support/desktop.h"
#include "ui/history.h"

namespace {

using testing::HasSubstr;

using Prompts = DesktopTest;

TEST_F(Prompts, TheAnswerIsWhatWasTypedHoweverTheDialogEnds)
{
    const struct {
        const char *message, *typed;
        uint16_t lastKey;
        const char* answer;
    } cases[] = {
        {"Username: ", "", kbEnter, "preset"},   {"Username: ", "   ", kbEnter, "preset"},
        {"Username: ", "  ann ", kbEsc, "ann "}, {"Password: ", "", kbEnter, ""},
        {"The password", "  pw", kbEsc, "  pw"},
    };
    for (const auto& each : cases) {
        screen.type(each.typed);
        screen.press(each.lastKey);
        EXPECT_EQ(HTPrompt(each.message, "preset"), each.answer) << each.message << each.typed;
    }
}

TEST_F(Prompts, ALoginShowsStarsForThePasswordAndKeepsTheCacheLocked)
{
    screen.press(kbEnter);
    screen.type("secret");
    screen.whenIdle([&] {
        EXPECT_THAT(screen.text(), AllOf(HasSubstr(" ****** "), Not(HasSubstr("secret"))));
        EXPECT_EQ(busyCount, 1);
    });
    screen.press(kbEnter);

    std::string user = "ann";
    std::string password = "old";
    HTPromptUsernameAndPassword("Who goes there?", user, password);
    EXPECT_EQ(user + ':' + password, "ann:secret");
    EXPECT_EQ(messages(), "WWW: Who goes there?\n");
    EXPECT_EQ(busyCount, 0);
}

TEST_F(Prompts, OnlyYesConfirms)
{
    for (uint16_t key : {altKey('Y'), altKey('N'), uint16_t{kbEsc}}) {
        screen.press(key);
        EXPECT_EQ(HTConfirm("Sure?"), key == altKey('Y'));
    }
}

TEST_F(Prompts, OnlyEscStopsAndOtherInputGetsAReminder)
{
    const auto poll = [] {
        return poll_stop_key("format", "Formatting") ? "!" + newMessages() : newMessages();
    };
    const std::string reminder = "Formatting is in progress. Press Esc to stop it.\n";
    TView::putEvent(TEvent::command(cmMessages));

    EXPECT_EQ(poll(), "");
    screen.type("x");
    EXPECT_EQ(poll(), reminder);
    screen.click(5, 5);
    EXPECT_EQ(poll(), reminder);
    EXPECT_EQ(poll(), "");
    screen.press(kbEsc);
    EXPECT_EQ(poll(), "!Stopping the format . . . stopped.\n");
    EXPECT_TRUE(application.hasPendingEvent());
}

TEST_F(Prompts, TheSharedDialogsGiveNothingAfterCancel)
{
    const LineQuestion line{"Title", "~L~abel", "preset", searchHistory};
    screen.press(kbEsc);
    EXPECT_EQ(askLine(line), std::nullopt);
    screen.press(kbEnter);
    EXPECT_EQ(askLine(line), "preset");
    EXPECT_EQ(historyStr(searchHistory, 0), "preset");

    const std::string name = scratch.path("caf\xC3\xA9.txt");
    const FileQuestion file{.title = "Title", .label = "Label", .proposal = name};
    screen.press(kbEsc);
    EXPECT_EQ(askFileName(file), std::nullopt);
    screen.press(kbEnter);
    EXPECT_EQ(askFileName(file), name);
}

} // namespace
