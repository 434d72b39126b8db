#include "stack/wait.h"

#include "stack/stack.h"

#include <algorithm>

namespace stack {
namespace {

/// Too short for the user to notice, and long enough for the hook to cost a fast transfer nothing.
constexpr Milliseconds hookInterval{10};
/// The hook also keeps the clock and the byte counter on the screen moving.
constexpr Milliseconds longestSleep{100};

void (*waitHook)() = nullptr;
Instant hookDue;

void runHook()
{
    if (waitHook)
        waitHook();
    hookDue = now() + hookInterval;
}

} // namespace

void sock_yield(void (*hook)())
{
    waitHook = hook;
    hookDue = {};
}

WaitResult waitUntil(const std::function<bool()>& isDone, const std::function<void(Milliseconds)>& sleep,
                     Instant deadline, const bool& stopFlag)
{
    // The flag is looked at only behind the hook: before that it may still speak of another connection.
    if (now() < hookDue && isDone())
        return WaitResult::Done;
    for (;;) {
        runHook();
        if (stopFlag)
            return WaitResult::Stopped;
        if (isDone())
            return WaitResult::Done;
        const auto left = std::chrono::ceil<Milliseconds>(deadline - now());
        if (left <= Milliseconds::zero())
            return WaitResult::TimedOut;
        sleep(std::min(left, longestSleep));
    }
}

} // namespace stack
