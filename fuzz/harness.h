/// What every fuzzer runs in: the whole application on a terminal in memory, shut into a scratch directory,
/// with a user who answers every dialog and servers that say what the input tells them to.
///
/// A finding is a sanitizer's report, a leak, a hang, a fatal stop, a file written outside the directory or
/// a failed require().
#pragma once

#include "tests/support/scratch_directory.h"

#include <string>
#include <string_view>

class TURLWindow;

/// One input. Its first line makes the target's choices, and the rest is the text under test.
struct Input {
    /// The next choice, below `count`. A digit stands for itself, and a choice that is missing for 0.
    int choose(int count);

    std::string_view choices;
    std::string_view text;
};

/// Each fuzzer defines this.
void fuzz(Input input);

/// The current directory, `tempdir` and `cookiedir`. What an input has written there is removed after it.
const ScratchDirectory& scratch();

void require(bool holds, const char* claim);

bool leadsOutOf(const std::string& directory, const std::string& path);

/// The text with every `N*piece` (in backquotes) written out N times, so that short inputs reach the limits.
std::string_view expanded(std::string_view text);

/// Each connection from now on receives the next of these texts, which form feeds separate, in pieces of the
/// given size. After the last, connections are refused.
void serve(std::string_view texts, size_t pieceSize = 4096);

/// The heap has no room for the allocation that is this many from now, so that the program must make some.
void runShortAt(int allocation);

/// Opens the address as the user would, to be shown or saved, and draws the result.
void visit(std::string_view address, bool download = false);

/// Has the application handle a command and all that follows from it, and draws the result.
void command(uint16_t number);

/// The foremost window that shows a document, or null.
TURLWindow* documentWindow();
