/*
 * Runs another program and waits until it has ended. runSwapped() prepares the child's
 * surroundings, spawns it, waits in waitFor(), and takes the terminal back if this process had it
 * before. A request to end this program cuts the wait short by hanging up on the child, and is
 * honoured only after the terminal is back.
 */
#include "platform/child.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/held_signals.h"
#include "platform/process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr Milliseconds hangUpGrace{2000};
constexpr int hangUpPollMilliseconds = 10;

/// What a child finds when it starts.
class Surroundings {
public:
    Surroundings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~Surroundings()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    // A copy would destroy the same spawn structures twice.
    Surroundings(const Surroundings&) = delete;
    Surroundings& operator=(const Surroundings&) = delete;

    bool prepare()
    {
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        // The child gets descriptors 0 to 2 only, the default action for signals and none blocked,
        // so nothing this program ignores or holds back carries over.
        return posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
               posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
               posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
               posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
    }

    /// 0, or the number of the error.
    int spawn(pid_t& child, const std::string& program, const std::vector<std::string>& arguments) const
    {
        // By convention the first word is the program itself, and a null pointer must end the
        // list.
        std::vector<char*> words{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            words.push_back(const_cast<char*>(argument.c_str()));
        words.push_back(nullptr);
        return posix_spawnp(&child, program.c_str(), &actions, &attributes, words.data(), environ);
    }

private:
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

bool hasEnded(pid_t child)
{
    // Zero means still running. An error such as "no such child" counts as ended, so no loop waits
    // for ever. Success also reaps the child, after which its number must not be used.
    return waitpid(child, nullptr, WNOHANG) != 0;
}

/// The child must be gone before the terminal is restored, or it could change the terminal afterwards.
void hangUpOn(pid_t child)
{
    kill(child, SIGHUP);
    // With no descriptors poll() merely sleeps, so the child is looked at about every 10 ms for 2
    // seconds before it is killed.
    for (const Instant end = now() + hangUpGrace; now() < end; poll(nullptr, 0, hangUpPollMilliseconds))
        if (hasEnded(child))
            return;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

void waitFor(pid_t child)
{
    const HeldSignals signals{SIGTERM, SIGHUP, SIGCHLD};
    const auto earlierHandler = std::signal(SIGCHLD, [](int) {}); // Only a caught signal ends the wait.
    while (!hasEnded(child)) {
        if (endIsRequested()) {
            hangUpOn(child);
            break;
        }
        // Lets the held signals in and sleeps in one step. A SIGCHLD arriving after the check
        // above therefore stays pending and ends this wait instead of being lost.
        sigsuspend(signals.earlierMask());
    }
    std::signal(SIGCHLD, earlierHandler);
}

/// A shell that was killed has not handed the terminal back.
void returnToForeground()
{
    // Setting the foreground group from the background raises SIGTTOU, which would stop this
    // process if it were not held.
    const HeldSignals signals{SIGTTOU};
    tcsetpgrp(STDIN_FILENO, getpgrp());
}

} // namespace

ChildResult runSwapped(const std::string& program, const std::vector<std::string>& arguments)
{
    Surroundings surroundings;
    if (!surroundings.prepare())
        return ChildResult::PreparationFailed;

    // Asked before the spawn, so that a program running in the background does not seize the
    // terminal afterwards.
    const bool inForeground = tcgetpgrp(STDIN_FILENO) == getpgrp();
    pid_t child = 0;
    int error = surroundings.spawn(child, program, arguments);
    // Only a bare name that the PATH search did not find is tried again in the shipped directory;
    // a name with a slash is taken as it stands.
    if (error == ENOENT && program.find('/') == program.npos)
        error = surroundings.spawn(child, shippedDirectory() + '/' + program, arguments);
    if (error != 0)
        return error == EAGAIN || error == ENOMEM ? ChildResult::SwapFailed : ChildResult::StartFailed;

    // The exit status is dropped, so Success means that the child was started and has ended,
    // however it fared.
    waitFor(child);
    if (inForeground)
        returnToForeground();
    honourEndRequest();
    return ChildResult::Success;
}

std::string commandInterpreter()
{
    // A variable that is set but empty is passed over like a missing one.
    for (const char* variable : {"COMSPEC", "SHELL"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return "sh";
}

void writeStandardOutput(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}
