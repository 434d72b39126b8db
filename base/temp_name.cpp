#include "base/temp_name.h"

#include "base/fatal.h"
#include "base/messages.h"
#include "base/run_state.h"
#include "platform/clock.h"
#include "platform/directories.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::string_view prefix = "QVL";
constexpr std::string_view extension = ".$$$";
constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int digitCount = 5;
constexpr int attempts = 3;

/// The names that have an owner, as a list that costs no memory.
TTempName* newest = nullptr;

/// Counts up from a start that differs from run to run, so that copies which share a directory do not meet.
std::string nextFileName()
{
    static uint64_t serial = now().time_since_epoch().count();

    std::string name(prefix);
    uint64_t rest = serial++;
    for (int i = 0; i < digitCount; ++i, rest /= digits.size())
        name += digits[rest % digits.size()];
    return name += extension;
}

std::string unusedName(const TextSetting& directory)
{
    if (directory && isDirectory(*directory)) {
        for (int i = 0; i < attempts; ++i) {
            std::string path = *directory + (directory->ends_with('/') ? "" : "/") + nextFileName();
            if (!fileExists(path))
                return path;
        }
    }
    capfprtf(stderr, Message::TempNameFailed);
    breakout("TTempName::TTempName", Fatal::TempName);
}

} // namespace

TTempName::TTempName(const TextSetting& directory) : path(unusedName(directory)), older(newest)
{
    [[maybe_unused]] static const int registered = std::atexit(removeAll);
    newest = this;
}

TTempName::~TTempName()
{
    TTempName** link = &newest;
    while (*link != this)
        link = &(*link)->older;
    *link = older;

    if (isOwnRegularFile(path.c_str()))
        removeFile();
}

File TTempName::create()
{
    diskActivity = true;
    File file = File::createExclusively(path);
    if (file)
        made = file.identity();
    return file;
}

File TTempName::openForReading() const
{
    File file = File::openOwnForReading(path);
    // A file that took the name since may be another document's, and would be shown as this one.
    if (file && (!made || file.identity() != made)) {
        file.close();
        errno = ENOENT;
    }
    return file;
}

void TTempName::removeFile() const
{
    if (::removeFile(path)) {
        diskActivity = true;
        return;
    }
    const int reason = errno;
    capfprtf(stderr, Message::RemoveFailed, path);
    capfprtf(stderr, Message::SystemError, std::strerror(reason));
}

void TTempName::removeAll()
{
    // Straight to the system: the heap may be exhausted or damaged by now.
    for (const TTempName* name = newest; name; name = name->older)
        if (isOwnRegularFile(name->path.c_str()))
            unlink(name->path.c_str());
}

void removeStaleTemporaryFiles(const std::string& directory)
{
    removeOwnFiles(directory, "QV*.$$$");
}
