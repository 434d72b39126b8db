/// The one loop in which the stack waits.
#pragma once

#include "platform/clock.h"

#include <functional>

namespace stack {

enum class WaitResult { Done, TimedOut, Stopped };

/// Sleeps, with the wait hook run on every pass, until `isDone` says so, the deadline passes or the hook sets
/// `stopFlag`. What is done at once costs no sleep, and runs the hook only when that has not run for a while.
WaitResult waitUntil(const std::function<bool()>& isDone, const std::function<void(Milliseconds)>& sleep,
                     Instant deadline, const bool& stopFlag);

inline Instant secondsFromNow(int64_t seconds)
{
    return now() + std::chrono::seconds(seconds);
}

} // namespace stack
