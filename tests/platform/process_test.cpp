/*
 * Checks how the program waits, ends and runs other programs. Signal handling is tried in death
 * tests, whose statements run in a process of their own, so that ending there is the expected
 * result. The child tests start real programs and judge them by the result code and by what they
 * leave in a scratch directory.
 */
#include "platform/process.h"

#include "platform/child.h"
#include "platform/clock.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>

namespace {

using testing::ExitedWithCode;

constexpr std::chrono::hours forever{1};

TEST(Process, ARequestToEndCutsEveryWaitShortAndRunsTheExitHandlers)
{
    const auto endDuring = [](int signalNumber, void (*wait)()) {
        setUpSignals();
        // The handler pauses as well, so waiting must still work after the request to end has been
        // taken.
        std::atexit([] {
            pauseFor(Milliseconds{1});
            std::fputs("handler\n", stderr);
        });
        repeatAtExit("last line");
        for (int harmless : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ})
            raise(harmless);
        // The signal comes before the wait starts, so a wait that noticed only new signals would
        // last the full hour. The exit code is 128 plus the signal number: 143 for SIGTERM (15),
        // 129 for SIGHUP (1).
        raise(signalNumber);
        wait();
    };
    const char* output = "^handler\nlast line\n$";
    EXPECT_EXIT(endDuring(SIGTERM, [] { pauseFor(forever); }), ExitedWithCode(143), output);
    EXPECT_EXIT(endDuring(SIGHUP, [] { waitForEvents({}, forever); }), ExitedWithCode(129), output);
    EXPECT_EXIT(endDuring(SIGTERM, [] { runSwapped("sleep", {"3600"}); }), ExitedWithCode(143), output);
}

TEST(Process, AWaitTellsWhichDescriptorIsReady)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The read end starts with a stale POLLIN in revents, which the wait must clear, as the pipe
    // is empty.
    pollfd descriptors[] = {{ends[0], POLLIN, POLLIN}, {ends[1], POLLOUT, 0}};
    waitForEvents(descriptors, forever);
    EXPECT_EQ(descriptors[0].revents, 0);
    EXPECT_EQ(descriptors[1].revents, POLLOUT);
}

TEST(Child, GetsItsArgumentsAsTheyAreButNoDescriptorsOrIgnoredSignals)
{
    const ScratchDirectory scratch;
    setUpSignals();
    // F_DUPFD gives a descriptor of 50 or above without close-on-exec, so it would reach the child
    // unless the launching code prevents that.
    const std::string inheritable = std::to_string(fcntl(STDERR_FILENO, F_DUPFD, 50));
    // The report path is $0, the awkward text $1 and the descriptor number $2. SIGINT must have
    // its default action again and end the shell before "survived" is written.
    const char* script = R"(exec >"$0"; echo "$1"; test -e /proc/$$/fd/$2 && echo inherited
                            kill -INT $$; echo survived)";
    EXPECT_EQ(runSwapped("sh", {"-c", script, scratch.path("report"), "a b; $(c)", inheritable}),
              ChildResult::Success);
    EXPECT_EQ(scratch.read("report"), "a b; $(c)\n");
}

TEST(Child, ThatCannotBeStartedIsReported)
{
    const ScratchDirectory scratch;
    // The three cases are a name not found, a file without execute permission and a directory.
    for (const std::string& program :
         {std::string("no-such-program"), scratch.write("plain", ""), scratch.path()})
        EXPECT_EQ(runSwapped(program), ChildResult::StartFailed) << program;
}

TEST(Child, TheShippedViewerHandsItsFileToTheDesktop)
{
    const ScratchDirectory scratch;
    // chmod is itself found through PATH, so it must run before PATH is replaced below.
    ASSERT_EQ(
        runSwapped("chmod", {"+x", scratch.write("xdg-open", "#!/bin/sh\necho \"$#$1\" >\"$0.log\"\n")}),
        ChildResult::Success);
    setenv("PATH", scratch.path().c_str(), true);
    EXPECT_EQ(runSwapped("RURURER", {"-a b.gif"}), ChildResult::Success);
    // "1" is the argument count: the space didn't split the name, and "./" keeps its leading dash
    // from being read as an option.
    EXPECT_EQ(scratch.read("xdg-open.log"), "1./-a b.gif\n");
}

TEST(Child, TheInterpreterIsComspecElseShell)
{
    // An empty COMSPEC counts as unset.
    setenv("COMSPEC", "", true);
    unsetenv("SHELL");
    EXPECT_EQ(commandInterpreter(), "sh");
    setenv("SHELL", "/bin/bash", true);
    EXPECT_EQ(commandInterpreter(), "/bin/bash");
    setenv("COMSPEC", "/bin/dash", true);
    EXPECT_EQ(commandInterpreter(), "/bin/dash");
}

} // namespace
