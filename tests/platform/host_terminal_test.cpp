/*
 * Checks that mouse input arriving while interrupts are masked is held back until the outermost
 * mask ends. A pseudo-terminal stands in for standard input and output: the test writes a mouse
 * report at the user's end, and the terminal code reads it at the device's end.
 */
#include "platform/terminal.h"

#include "platform/clock.h"
#include "platform/dos_state.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <pty.h>

namespace {

/// Puts a pseudo-terminal in the place of a standard descriptor while it lives.
class Redirection {
public:
    Redirection(int standard, const File& replacement) : target(standard), saved(dup(standard))
    {
        // Text still buffered belongs to the old output and must leave before the descriptor
        // changes.
        std::fflush(stdout);
        dup2(replacement.descriptor(), target);
    }
    ~Redirection() { dup2(saved.descriptor(), target); }

private:
    int target;
    File saved;
};

TEST(HostTerminal, MouseUpdatesWaitUntilTheLastMaskIsGone)
{
    int ends[2];
    ASSERT_EQ(openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr), 0);
    File user(ends[0]);
    const File device(ends[1]);
    setenv("TERM", "xterm", true);

    std::optional<TerminalInput> whileMasked;
    std::optional<TerminalInput> afterwards;
    {
        const Redirection input(STDIN_FILENO, device);
        const Redirection output(STDOUT_FILENO, device);
        const auto opened = openTerminal();
        terminal = opened.get();
        // A press at column 5, row 3, counted from 1, hence column 4 below.
        user.writeAll("\33[<0;5;3M");
        waitForEvents({}, std::chrono::minutes{1});
        {
            const VirtualInterruptMask outer(true);
            // This unnamed mask ends at its semicolon. Masks must nest, so the end of the inner
            // one may not let the update through while outer lives.
            VirtualInterruptMask{true};
            whileMasked = terminal->read();
        }
        afterwards = terminal->read();
    }
    EXPECT_FALSE(whileMasked);
    EXPECT_EQ(std::get<MouseInput>(afterwards.value()).column, 4);
}

} // namespace
