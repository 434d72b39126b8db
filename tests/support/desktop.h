#pragma once

#include "tests/support/memory_terminal.h"
#include "tests/support/scratch_directory.h"
#include "ui/program.h"

#include <gmock/gmock.h>

/// What code below app/ needs around it: a terminal in memory, a bare application with a desktop and the
/// Messages window, and a scratch directory that serves as `tempdir`.
class DesktopTest : public testing::Test {
protected:
    explicit DesktopTest(ScreenSize size = {80, 25});

    /// Draws what is out of date, and gives all rows of the screen.
    std::string screenText();

    ScratchDirectory scratch;
    MemoryTerminal screen;
    TApplication application;
};

/// What was printed so far, as screen text. DesktopTest keeps the last 60,000 bytes.
std::string messages();
/// What was printed since the last call.
std::string newMessages();
