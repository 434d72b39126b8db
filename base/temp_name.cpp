#include "base/temp_name.h"

#include "base/fatal.h"
#include "base/messages.h"
#include "base/run_state.h"
#include "platform/clock.h"
#include "platform/directories.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view prefix = "QVL";
constexpr std::string_view extension = ".$$$";
constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int digitCount = 5;
constexpr int attempts = 3;

/// The names that have an owner, as a list that costs no memory.
TTempName* newest = nullptr;

/// The directory in which names are made for the setting of that text.
struct Held {
    std::string setting;
    std::shared_ptr<const HeldDirectory> place;
};
Held held;

/// The held directory for the setting, held now if another one or none is.
std::shared_ptr<const HeldDirectory> placeFor(const TextSetting& directory)
{
    if (!directory)
        return nullptr;
    if (held.place && held.setting == *directory)
        return held.place;
    DirectoryChoice choice = holdDirectory(*directory);
    if (!choice.place)
        return nullptr;
    held = {*directory, std::make_shared<const HeldDirectory>(std::move(*choice.place))};
    return held.place;
}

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

bool isFree(const HeldDirectory& place, const std::string& name)
{
    struct stat status;
    return fstatat(place.handle.descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
           errno == ENOENT;
}

std::string unusedName(const std::shared_ptr<const HeldDirectory>& place)
{
    for (int i = 0; place && i < attempts; ++i)
        if (std::string name = nextFileName(); isFree(*place, name))
            return name;
    capfprtf(stderr, Message::TempNameFailed);
    breakout("TTempName::TTempName", Fatal::TempName);
}

} // namespace

TTempName::TTempName(const TextSetting& directory)
    : place(placeFor(directory)),
      fileName(unusedName(place)),
      path(place->path + '/' + fileName),
      older(newest)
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

    if (isOwnRegularFile(place->handle, fileName.c_str()))
        removeFile();
}

File TTempName::create()
{
    diskActivity = true;
    return File::createExclusively(place->handle, fileName);
}

void TTempName::removeFile() const
{
    if (::removeFile(place->handle, fileName)) {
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
        if (const File& directory = name->place->handle; isOwnRegularFile(directory, name->fileName.c_str()))
            unlinkat(directory.descriptor(), name->fileName.c_str(), 0);
}

void holdTemporaryDirectory(HeldDirectory directory)
{
    std::string setting = directory.path;
    held = {std::move(setting), std::make_shared<const HeldDirectory>(std::move(directory))};
}

void removeStaleTemporaryFiles(const HeldDirectory& directory)
{
    removeOwnFiles(directory.handle, "QV*.$$$");
}

uint64_t freeTemporarySpace()
{
    return held.place ? freeDiskSpace(held.place->handle) : 0;
}
