#include "base/fatal.h"

#include "base/messages.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "ui/program.h"

#include <cstdlib>

namespace {

constexpr std::chrono::seconds readingTime{15};
constexpr size_t stopLineSize = 160;
constexpr int exitStatusMask = 0xFF;

} // namespace

void breakout(const char* name, Fatal code)
{
    char line[stopLineSize];
    std::snprintf(line, sizeof line,
                  "quorvel:  breakout( ) called from:  %.60s( ).  Program terminating . . .", name);
    repeatAtExit(line);
    cap_fputs(line, stderr);
    if (TProgram::application) {
        TProgram::application->paintNow();
        pauseFor(readingTime);
    }
    cap_fputs("\n", stderr);
    std::exit(static_cast<int>(code) & exitStatusMask);
}

void out_of_memory_stop(const char* file, const char* function)
{
    cap_fprintf(stderr, "quorvel:  %.40s %.40s:  Out of memory.\n", file, function);
    breakout(function, Fatal::OutOfMemory);
}
