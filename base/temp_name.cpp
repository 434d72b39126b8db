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
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view prefix = "QVL";
constexpr std::string_view extension = ".$$$";
constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int digitCount = 5;
/// Where others may make names, they can take the next ones first; after each name that is taken, the
/// next one comes from anywhere. So many names taken mean that the directory is of no use.
constexpr int namesToTry = 100;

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
uint64_t serial = now().time_since_epoch().count();

std::string nextFileName()
{
    std::string name(prefix);
    uint64_t rest = serial++;
    for (int i = 0; i < digitCount; ++i, rest /= digits.size())
        name += digits[rest % digits.size()];
    return name += extension;
}

/// Makes the names that follow unforeseeable.
void skipAhead()
{
    uint64_t step = 0;
    if (getrandom(&step, sizeof step, 0) != sizeof step)
        step = static_cast<uint64_t>(std::rand());
    serial += step;
}

bool isFree(const HeldDirectory& place, const std::string& name)
{
    struct statx status;
    return !lookUp(place.handle, name.c_str(), status) && errno == ENOENT;
}

[[noreturn]] void stopForLackOfAName()
{
    capfprtf(stderr, Message::TempNameFailed);
    breakout("TTempName::TTempName", Fatal::TempName);
}

std::string unusedName(const std::shared_ptr<const HeldDirectory>& place)
{
    for (int i = 0; place && i < namesToTry; ++i) {
        if (std::string name = nextFileName(); isFree(*place, name))
            return name;
        skipAhead();
    }
    stopForLackOfAName();
}

/// Whether a file could not be made because the directory has been removed, or the user may no longer make
/// files in it: a name in a removed directory still looks free.
bool isGone(const HeldDirectory& place, int error)
{
    struct stat status;
    return error == ENOENT || error == EACCES || error == EPERM ||
           (fstat(place.handle.descriptor(), &status) == 0 && status.st_nlink == 0);
}

} // namespace

TTempName::TTempName(const TextSetting& directory)
    : place(placeFor(directory)), fileName(unusedName(place)), path(place->pathOf(fileName)), older(newest)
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
    File file = File::createExclusively(place->handle, fileName);
    // Where others may make names, one of them may have taken this one since it was chosen.
    for (int i = 0; !file && errno == EEXIST && !created && i < namesToTry; ++i) {
        fileName = unusedName(place);
        path = place->pathOf(fileName);
        file = File::createExclusively(place->handle, fileName);
    }
    if (!file && isGone(*place, errno))
        stopForLackOfAName();
    created = created || file;
    return file;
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
