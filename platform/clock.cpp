/*
 * Both waits end in one ppoll call, made while the signals that ask for an end are held back.
 * ppoll lets them in only as it sleeps, so one that arrives just after the check still cuts the
 * sleep short. The request is honoured once the held signals have gone out of scope.
 */
#include "platform/clock.h"

#include "platform/held_signals.h"
#include "platform/process.h"
#include "platform/terminal.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

void pollFor(std::span<pollfd> descriptors, Milliseconds timeout, const HeldSignals& signals)
{
    if (endIsRequested())
        return;
    // ppoll refuses a negative time, which a deadline already past would give.
    const long milliseconds = std::max<long>(timeout.count(), 0);
    const timespec time{milliseconds / 1000, milliseconds % 1000 * 1'000'000};
    ppoll(descriptors.data(), descriptors.size(), &time, signals.earlierMask());
}

} // namespace

Instant now()
{
    return std::chrono::steady_clock::now();
}

void pauseFor(Milliseconds duration)
{
    // With 10, a pause of 500 ms lasts 50; text that is no number gives 0, and the loop still
    // polls once.
    if (const char* percent = std::getenv("QUORVEL_PAUSE_PERCENT"))
        duration = duration * std::atoi(percent) / 100;
    const Instant end = now() + duration;
    do {
        // Rounding up keeps the last fraction of a millisecond from becoming a zero timeout, which
        // would spin.
        pollFor({}, std::chrono::ceil<Milliseconds>(end - now()), {SIGTERM, SIGHUP});
        honourEndRequest();
    } while (now() < end);
}

void waitForEvents(std::span<pollfd> descriptors, Milliseconds timeout)
{
    // The extra last slot is the terminal's; ppoll skips it while its descriptor is -1.
    std::vector<pollfd> watched(descriptors.size() + 1, {-1, POLLIN, 0});
    for (size_t index = 0; index < descriptors.size(); ++index)
        watched[index] = {descriptors[index].fd, descriptors[index].events, 0};
    {
        const HeldSignals signals{SIGTERM, SIGHUP, SIGWINCH};
        if (terminal)
            watched.back().fd = terminal->inputDescriptor();
        const bool inputWaits = terminal && watched.back().fd < 0;
        pollFor(watched, inputWaits ? Milliseconds{0} : timeout, signals);
    }
    if (watched.back().revents & (POLLHUP | POLLERR | POLLNVAL))
        requestEnd(SIGHUP);
    honourEndRequest();
    std::copy_n(watched.begin(), descriptors.size(), descriptors.begin());
}
