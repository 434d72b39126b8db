/// Child programs. The caller suspends the terminal first; the host needs no swapping to make room.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class ChildResult {
    Success = 0,           ///< The child ran, whatever its own exit status was.
    PreparationFailed = 1, ///< Its surroundings could not be set up.
    SwapFailed = 2,        ///< The host has no room for another process.
    StartFailed = 3,       ///< The program is missing or cannot be run.
};

/// Runs a program with these arguments, without a command interpreter in between, and waits for its end. A
/// name without a slash is looked for along PATH and then among the shipped files. The child has the three
/// standard descriptors and no others, and default signal handling. A request to end this program
/// (platform/process.h) hangs up on the child, and is then honoured.
ChildResult runSwapped(const std::string& program, const std::vector<std::string>& arguments = {});

/// COMSPEC, else SHELL, else "sh".
std::string commandInterpreter();

/// Writes to the real standard output, which shows while the terminal is suspended.
void writeStandardOutput(std::string_view text);
