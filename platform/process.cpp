#include "platform/process.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int signalStatusBase = 128;

/// A program that cannot act on a request to end, because its terminal takes no more output for instance,
/// is ended by the alarm after this many seconds.
constexpr unsigned graceSeconds = 30;

volatile std::sig_atomic_t endSignal = 0;
bool ending = false;
std::array<char, 8192> lastText{};

// Unlike an exit handler, this runs after all of them whenever it was registered.
[[gnu::destructor]] void writeLastLine()
{
    if (lastText[0] != '\0')
        std::fprintf(stderr, "%s\n", lastText.data());
}

} // namespace

void setUpSignals()
{
    for (int ignored : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ})
        std::signal(ignored, SIG_IGN);

    struct sigaction action = {};
    action.sa_flags = SA_RESTART;
    action.sa_handler = [](int signalNumber) {
        requestEnd(signalNumber);
        alarm(graceSeconds);
    };
    for (int request : {SIGTERM, SIGHUP})
        sigaction(request, &action, nullptr);
}

void requestEnd(int signalNumber)
{
    if (endSignal == 0)
        endSignal = signalNumber;
}

// Exit handlers may wait for events too, and must not be sent to the exit a second time.
bool endIsRequested()
{
    return endSignal != 0 && !ending;
}

void honourEndRequest()
{
    if (endIsRequested()) {
        ending = true;
        std::exit(signalStatusBase + endSignal);
    }
}

void repeatAtExit(std::string_view text)
{
    lastText[text.copy(lastText.data(), lastText.size() - 1)] = '\0';
}

void blankArgument(char* text)
{
    std::memset(text, 0, std::strlen(text));
}
