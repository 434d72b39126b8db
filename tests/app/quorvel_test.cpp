#include "app/quorvel.h"

#include "base/commands.h"
#include "base/memory.h"
#include "base/run_state.h"
#include "base/settings.h"
#include "base/temp_name.h"
#include "render/window/url_window.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop.h"
#include "ui/history.h"
#include "ui/window.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using testing::HasSubstr;

/// The whole application, on a configuration and a temporary directory of its own.
class Application : public testing::Test {
protected:
    Application()
    {
        setenv("QUORVEL_PAUSE_PERCENT", "0", 1);
        // A private directory too, should a test need one.
        setenv("TMPDIR", scratch.path().c_str(), 1);
        progdir = scratch.path();
        scratch.write("QUORVEL.CFG", "networked=NO\ntempdir=" + scratch.path());
        scratch.write("ERROR.HTM", "Failed.");
        app.emplace();
    }

    void enter(std::string_view text, uint16_t lastKey = kbEnter)
    {
        screen.type(text);
        screen.press(lastKey);
    }

    void command(uint16_t number, void* infoPtr = nullptr) { message(&*app, evCommand, number, infoPtr); }

    std::string pasted(std::string text, std::string_view content, size_t limit)
    {
        enter(scratch.write("in", content));
        app->rdTMemo(text, limit);
        return text;
    }

    ScratchDirectory scratch;
    MemoryTerminal screen;
    std::optional<TQuorvel> app;
};

TEST(Start, TemporaryFilesStayInThePlaceThatWasCountedInWhateverOthersRenameAlongItsPath)
{
    if (const std::optional<std::string> why = whyNoOtherUser())
        GTEST_SKIP() << *why;
    setenv("QUORVEL_PAUSE_PERCENT", "0", 1);
    const ScratchDirectory scratch;
    chmod(scratch.path().c_str(), S_IRWXU | S_IXOTH);
    // Others may rename the user's entries in this TMPDIR: it has no sticky bit.
    const std::string open = scratch.path("open");
    mkdir(open.c_str(), 0);
    chmod(open.c_str(), ACCESSPERMS);
    const std::string mine = scratch.path("mine");
    mkdir(mine.c_str(), S_IRWXU);
    setenv("TMPDIR", open.c_str(), 1);
    progdir = scratch.path();
    scratch.write("QUORVEL.CFG", "networked=NO\n");
    MemoryTerminal screen;
    std::optional<TQuorvel> app(std::in_place);
    const std::string place = tempdir.value();
    ASSERT_EQ(place, open + "/quorvel-" + std::to_string(geteuid()));

    const std::string moved = open + "/moved";
    const std::string leftByOthers[] = {mine, "/nowhere"};
    std::vector<std::unique_ptr<TTempName>> names;
    for (const std::string& target : leftByOthers) {
        const std::string done = inChildProcess(
            [&] {
                const bool renamed = target == mine ? std::rename(place.c_str(), moved.c_str()) == 0
                                                    : unlink(place.c_str()) == 0;
                return std::string(renamed && symlink(target.c_str(), place.c_str()) == 0 ? "done"
                                                                                          : "failed");
            },
            otherUser);
        ASSERT_EQ(done, "done") << target;
        names.push_back(std::make_unique<TTempName>());
        EXPECT_TRUE(names.back()->create()) << target;
        const std::string fileName = names.back()->name().substr(place.size() + 1);
        EXPECT_TRUE(isOwnRegularFile((moved + '/' + fileName).c_str())) << target;
    }
    EXPECT_THAT(scratch.names("mine"), testing::IsEmpty());

    // The files go at the exit, from wherever the place went.
    names.clear();
    app.reset();
    EXPECT_THAT(scratch.names("open/moved"),
                testing::ElementsAre("quorvel-copies-" + std::to_string(geteuid())));
}

TEST_F(Application, NamesItselfForServers)
{
    EXPECT_EQ(agentName + '/' + agentVersion, "QRVL/1.0 (text mode)");
}

TEST_F(Application, OpenURLCompletesWhatWasTyped)
{
    const std::pair<const char*, std::string> cases[] = {
        {"  host", "http://host/"},       {"host.test:81/a", "http://host.test:81/a"},
        {"host/a:b", "http://host/a:b"},  {"host/caf\x82", "http://host/caf\x82"},
        {"ftp://host/a", "ftp://host/a"}, {"host:81", "host:81"},
    };
    for (const auto& [typed, address] : cases) {
        enter(typed);
        command(cmOpenURL);
        EXPECT_THAT(newMessages(), testing::StartsWith("Loading " + address + '\n'));
    }

    for (const auto& [typed, key] : {std::pair<const char*, uint16_t>{"   ", kbEnter},
                                     {"host", kbEsc},
                                     {"MailTo:", kbEnter},
                                     {"mailto:a@b", altKey('D')}}) {
        enter(typed, key);
        command(cmOpenURL);
        EXPECT_EQ(newMessages(), "") << typed;
    }
}

TEST_F(Application, TheHistoriesGetTheDocumentsButNoPassword)
{
    std::string address = "ftp://ann:secret@host/a";
    std::string file = "page.html";
    std::string endless(100000, 'x');
    app->openFirstDocuments(std::array{address.data(), file.data(), endless.data()});
    enter("ftp://bob:secret@host/b");
    command(cmOpenURL);

    EXPECT_THAT(messages(), HasSubstr("too long"));
    EXPECT_EQ(historyStr(localFileHistory, 0), "page.html");
    ASSERT_EQ(historyCount(addressHistory), 3);
    for (int index : {0, 2})
        EXPECT_THAT(historyStr(addressHistory, index), AllOf(HasSubstr("@host/"), Not(HasSubstr("secret"))));
}

TEST_F(Application, AWindowThatAsksToGoDoesSoOnTheNextPass)
{
    TView* const window = TProgram::deskTop->emplace<TWindow>({0, 0, 20, 10}, "Doomed");
    command(cmDeferredClose, window);
    EXPECT_TRUE(TProgram::deskTop->contains(window));
    TEvent nothing;
    app->handleEvent(nothing);
    EXPECT_FALSE(TProgram::deskTop->contains(window));
}

TEST_F(Application, TheRedrawNoticeWaitsForThePostedEvent)
{
    redrawNotice.pending = true;
    TView::putEvent(TEvent::command(cmMessages));
    for (uint16_t expected : {cmMessages, cmEnableNavigation}) {
        app->idle();
        TEvent event;
        app->getEvent(event);
        EXPECT_TRUE(event.isCommand(expected)) << expected;
    }
    EXPECT_FALSE(redrawNotice.pending);
}

TEST_F(Application, PasteFileAppendsScreenTextAndStaysBelowTheLimit)
{
    const struct {
        std::string text, content;
        size_t limit;
        std::string result;
        const char* report;
    } cases[] = {
        {"..", "one\n", 100, "..one\n", "4 bytes pasted"},
        {"..a", "one", 100, "..a\r\none", "3 bytes pasted"},
        {"..a", "", 100, "..a", "0 bytes pasted"},
        {"..", "a\0b\xC3\xA9\x82\xE0"s, 100, "..ab\x82\x82\xE0", "7 bytes pasted"},
        {"..", std::string(1023, 'x') + "\xC3\xA9", 4096, ".." + std::string(1023, 'x') + "\x82",
         "1025 bytes pasted"},
        {"..a", std::string(9000, 'x'), 4096, "..a\r\n" + std::string(4090, 'x'),
         "The text area filled.\n4090 bytes"},
        {"..", "ab\xC3\xA9", 8, "..ab", "The text area filled.\n3 bytes"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(pasted(each.text, each.content, each.limit), each.result);
        EXPECT_THAT(newMessages(), testing::StartsWith(each.report));
    }
}

TEST_F(Application, PasteFileLeavesTheTextAloneWhenItCannotWork)
{
    std::string text = "..abc";
    const auto report = [&](size_t limit) {
        app->rdTMemo(text, limit);
        EXPECT_EQ(text, "..abc");
        return newMessages();
    };
    screen.press(kbEsc);
    EXPECT_EQ(report(100), "");
    enter(scratch.path("missing"));
    EXPECT_THAT(report(100), HasSubstr("Cannot open the input file"));
    EXPECT_THAT(report(8), HasSubstr("is already full"));
    EXPECT_EXIT(report(5), testing::ExitedWithCode(17), "TQuorvel::rdTMemo");

    fillReserve();
    ReleaseSomeMemory();
    EXPECT_THAT(report(100), HasSubstr("not enough memory"));
    freeReserve();
}

} // namespace
