/*
 * Runs the program from start to end: the terminal and the memory reserve are set up before the
 * application is built, the documents named as arguments are opened before the event loop starts,
 * and the reserve is freed after it.
 */
#include "app/quorvel.h"
#include "base/memory.h"
#include "base/run_state.h"
#include "base/settings.h"
#include "net/transfer.h"
#include "platform/dos_state.h"
#include "platform/process.h"
#include "ui/event_queue.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int allocStrategy = getDosAllocStrategy();
    setDosAllocStrategy(dosFirstFit);
    setUpSignals();

    // Declared before the application, so it is destroyed after it; `terminal` only borrows it.
    const std::unique_ptr<Terminal> hostTerminal = openTerminal();
    if (!hostTerminal) {
        std::fputs("quorvel:  Standard input and output must be a terminal, of the type that TERM names.\n",
                   stderr);
        return EXIT_FAILURE;
    }
    terminal = hostTerminal.get();
    fillReserve();

    // An argc of 0 gives an empty range; otherwise the program's name is skipped.
    const TQuorvel::Arguments arguments(argv + std::min(argc, 1), argv + argc);
    TQuorvel application(arguments);
    s_bufalloc();
    application.openFirstDocuments(arguments);
    TEventQueue::resume(mouseMode != 0);
    appRunning = true;
    application.run();

    freeReserve();
    setDosAllocStrategy(allocStrategy);
    return EXIT_SUCCESS;
}
