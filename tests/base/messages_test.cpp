#include "base/messages.h"

#include "base/fatal.h"
#include "base/messages_window.h"
#include "platform/code_page.h"
#include "tests/support/desktop.h"
#include "ui/hooks.h"

#include <set>

namespace {

using testing::EndsWith;
using testing::ExitedWithCode;
using testing::HasSubstr;

using Messages = DesktopTest;

TEST(Catalogue, EveryNumberInUseHasAText)
{
    const std::set<int> unused = {24, 25, 36, 37, 44, 52, 58, 88};
    for (int number = 0; number <= 88; ++number)
        EXPECT_EQ(getMessage(static_cast<Message>(number), nullptr) == 0, unused.contains(number)) << number;
}

TEST(MessagesWithoutAWindow, AreDroppedOrGoToTheirFile)
{
    HTAlert("Nobody listens.");

    const ScratchDirectory scratch;
    FILE* const file = std::fopen(scratch.path("log").c_str(), "w");
    capfprtf(file, Message::Pasted, 3, "x");
    cap_fprintf(file, "%d", 1);
    cap_fputs("2", file);
    cap_fputc('3', file);
    std::fclose(file);
    EXPECT_EQ(scratch.read("log"), "3 bytes pasted from x\n123");
}

TEST_F(Messages, ArgumentsAreFilledInAndNeverTakenForFormats)
{
    capfprtf(stdout, Message::Pasted, uint64_t{1} << 40, std::string("100%s %n"));
    EXPECT_EQ(newMessages(), "1099511627776 bytes pasted from 100%s %n\n");
    capfprtf(stderr, Message::FtpLoginFailed, "530 No", -1);
    EXPECT_EQ(newMessages(), "FTP:  The login failed: 530 No (reply class -1)\n");
    outhex(0x0A);
    outs("%d");
    EXPECT_EQ(cap_fputc('!', stdout), '!');
    EXPECT_EQ(newMessages(), "0A%d!");
}

TEST_F(Messages, LongOnesAreCutButKeepTheirEnd)
{
    const std::string huge(5000, 'x');
    capfprtf(stderr, Message::LoadFailed, huge);
    EXPECT_EQ(newMessages(), ("Cannot load " + huge).substr(0, 511) + '\n');
    capfprtf(stderr, Message::ChildFailed, huge, 3);
    EXPECT_THAT(newMessages(), EndsWith("x (result 3).\n"));
    cap_fprintf(stderr, "%s\n", huge.c_str());
    EXPECT_EQ(newMessages(), huge.substr(0, 1022) + '\n');
    HTAlert(huge);
    EXPECT_EQ(newMessages(), "WWW Alert:  " + huge.substr(0, 80) + '\n');
    HTProgress(huge);
    EXPECT_EQ(newMessages(), "WWW:  " + huge.substr(0, 80) + " . . .\n");
}

TEST_F(Messages, HostNamesAndScreenTextBothShowRight)
{
    capture_text("caf\xC3\xA9 caf\x82 \xE6\x97\xA5");
    EXPECT_EQ(messages(), "caf\x82 caf\x82 ?");
}

TEST_F(Messages, TheWindowNeverEndsInAnEmptyLine)
{
    for (int number = 1; number <= 9; ++number)
        cap_fprintf(stdout, "line %d\n", number);
    showMessages();
    application.paintNow();
    EXPECT_THAT(screen.row(21), HasSubstr("line 8"));
    EXPECT_THAT(screen.row(22), HasSubstr("line 9"));
}

TEST_F(Messages, ClosingHidesTheWindowUntilTheNextOutput)
{
    for (TEvent event : {TEvent::key(kbEsc), TEvent::command(cmClose)}) {
        application.handleEvent(event);
        EXPECT_THAT(screenText(), Not(HasSubstr("Messages")));
        HTAlert("Back again");
        EXPECT_THAT(screenText(), HasSubstr("Back again"));
    }
}

TEST_F(Messages, TheLastReportsOfTheErrorStreamAreKeptForTheShell)
{
    const struct {
        std::vector<std::pair<FILE*, std::string>> printed;
        std::string kept;
    } cases[] = {
        {{{stderr, "one\n"}, {stdout, "progress\n"}, {stderr, "tw"}, {stderr, "o"}}, "one\ntwo\n"},
        {{{stderr, "1\n2\n3\n"}, {stderr, "4\n5\n6"}}, "3\n4\n5\n6\n"},
        {{{stderr, "a\nb\nc\nd\ne\nf\n"}}, "c\nd\ne\nf\n"},
        {{{stderr, std::string(1000, 'x') + '\n'},
          {stderr, std::string(1000, 'y') + '\n'},
          {stderr, std::string(1000, 'z') + '\n'}},
         std::string(1000, 'y') + '\n' + std::string(1000, 'z') + '\n'},
        {{{stderr, "caf\x82 caf\xC3\xA9\n"}}, "caf\xC3\xA9 caf\xC3\xA9\n"},
        // What a server said must not command the terminal.
        {{{stderr, "\x1B]0;title\a\x1B[2J\n"}}, toHostText("\x1B]0;title\a\x1B[2J") + '\n'},
    };
    for (const auto& [printed, kept] : cases) {
        for (int line = 0; line < 4; ++line)
            cap_fputs("\n", stderr);
        for (const auto& [stream, text] : printed)
            cap_fputs(text.c_str(), stream);
        std::string_view last = lastReports();
        while (last.starts_with('\n'))
            last.remove_prefix(1);
        EXPECT_EQ(last, kept);
    }
    EXPECT_EXIT(
        {
            HTAlert("why");
            breakout("here", Fatal::WriteLine);
        },
        ExitedWithCode(21), "why\nquorvel:  breakout\\( \\) called from:  here");
}

TEST_F(Messages, FatalStopsNameTheirPlaceAndExitWithItsCode)
{
    EXPECT_EXIT(capfprtf(stderr, static_cast<Message>(24)), ExitedWithCode(22),
                "called from:  capfprtf\\( \\)");
    EXPECT_EXIT(out_of_memory_stop("file", "HTSACat"), ExitedWithCode(111), "HTSACat");
    EXPECT_EXIT(call_breakout(std::string(70, 'n').c_str(), -99), ExitedWithCode(157), ":  n{60}\\( \\)");
}

} // namespace
