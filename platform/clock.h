/// Time, and the two ways to let it pass.
#pragma once

#include <chrono>
#include <poll.h>
#include <span>

using Milliseconds = std::chrono::milliseconds;
using Instant = std::chrono::steady_clock::time_point;

Instant now();

/// Lets time pass without reading input, so that the user can read the screen. The environment variable
/// QUORVEL_PAUSE_PERCENT scales every pause, so that tests need not sit them out.
void pauseFor(Milliseconds duration);

/// Sleeps until the terminal has input, one of the descriptors is ready (see their `revents`) or the time
/// is up. A request to end the program (platform/process.h) is honoured here.
void waitForEvents(std::span<pollfd> descriptors, Milliseconds timeout);
