/*
 * Ends the program after a fatal error, leaving its reason readable. breakout() saves the latest
 * reports for repetition at exit, shows its own line, pauses if there is an application to paint
 * it, and exits.
 */
#include "base/fatal.h"

#include "base/messages.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "ui/program.h"

#include <array>
#include <cstdlib>

namespace {

constexpr std::chrono::seconds readingTime{15};
constexpr size_t stopLineSize = 160;
constexpr size_t lastWordsSize = 8000;
constexpr int exitStatusMask = 0xFF;

} // namespace

void breakout(const char* name, Fatal code)
{
    char line[stopLineSize];
    std::snprintf(line, sizeof line,
                  "quorvel:  breakout( ) called from:  %.60s( ).  Program terminating . . .", name);
    // What told why stands above the line on the shell, once the terminal is restored.
    static std::array<char, lastWordsSize> lastWords;
    // At most 8000 - 160 = 7840 characters of reports are kept, so the closing line always fits
    // behind them.
    const std::string_view why = lastReports();
    const size_t whyLength = why.copy(lastWords.data(), lastWords.size() - sizeof line);
    repeatAtExit(
        {lastWords.data(), whyLength + std::string_view(line).copy(&lastWords[whyLength], sizeof line)});
    cap_fputs(line, stderr);
    if (TProgram::application) {
        TProgram::application->paintNow();
        pauseFor(readingTime);
    }
    cap_fputs("\n", stderr);
    // The mask maps negative codes into the range of an exit status: -1 becomes 255 and -99
    // becomes 157.
    std::exit(static_cast<int>(code) & exitStatusMask);
}

void out_of_memory_stop(const char* file, const char* function)
{
    cap_fprintf(stderr, "quorvel:  %.40s %.40s:  Out of memory.\n", file, function);
    breakout(function, Fatal::OutOfMemory);
}
