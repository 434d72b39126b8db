/// For the platform's own waits.
#pragma once

#include <csignal>
#include <initializer_list>

/// Holds back signals while it lives. A wait that lets them in again (ppoll, sigsuspend) cannot miss one that
/// came between the test of its flag and the start of the wait.
class HeldSignals {
public:
    HeldSignals(std::initializer_list<int> signalNumbers)
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signalNumber : signalNumbers)
            sigaddset(&held, signalNumber);
        sigprocmask(SIG_BLOCK, &held, &before);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    const sigset_t* earlierMask() const { return &before; }

private:
    sigset_t before;
};
