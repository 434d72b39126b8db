/// Work done in a process of its own: as another user, or under limits that the test must not live with.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

/// A user who is neither the one that runs the tests nor in their groups.
constexpr uid_t otherUser = 65534;

/// Why the tests cannot act as another user, or nothing when they can: that takes root.
std::optional<std::string> whyNoOtherUser();

/// Runs the work in a child process, as that user when one is given, and gives back what it returned. A
/// child that cannot become the user, or ends in another way, gives a text that says so.
std::string inChildProcess(const std::function<std::string()>& work,
                           std::optional<uid_t> user = std::nullopt);

/// Starts a command with no input and no output, or with its output into a descriptor; -1 when it cannot.
pid_t spawn(std::vector<std::string> command, int output = -1);

/// Runs a command to its end, and gives its exit status, or -1. Its output goes to `output` when given.
int run(std::vector<std::string> command, std::string* output = nullptr);

/// Waits until the condition holds, but not for ever; whether it does.
bool eventually(const std::function<bool()>& condition);

/// Makes every call of that system call fail with the error from now on, as a failing disk or a file system
/// that cannot lock would. It cannot be undone: for a child process.
bool refuseSystemCall(long number, int error);
