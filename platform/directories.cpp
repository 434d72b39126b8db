#include "platform/directories.h"

#include "platform/clock.h"
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr Milliseconds lockPatience{5000};
constexpr int lockPollMilliseconds = 5;

/// Other users can take a name in the shared directory first, so there is more than one to try.
constexpr int privateNamesToTry = 10;

/// The directory that a variable names. A relative one is ignored, as the XDG conventions ask.
std::optional<std::string> directoryFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value || value[0] != '/')
        return std::nullopt;
    std::string directory = value;
    directory.erase(directory.find_last_not_of('/') + 1);
    return directory;
}

/// The user's own, closed to everyone else: what no other user can open, fill or replace.
bool isPrivate(const struct stat& status, mode_t type, mode_t permissions)
{
    return (status.st_mode & S_IFMT) == type && status.st_uid == geteuid() &&
           (status.st_mode & ACCESSPERMS) == permissions;
}

bool isPrivateDirectory(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && isPrivate(status, S_IFDIR, S_IRWXU);
}

bool makePrivateDirectory(const std::string& path)
{
    mkdir(path.c_str(), S_IRWXU);
    return isPrivateDirectory(path);
}

constexpr std::string_view randomPart = "XXXXXX";

/// One that a copy made before, so that every copy of the user meets in it, whichever names others have
/// taken or given up since: the first of the names that can be foreseen that is the user's, else the first in
/// order of those that cannot be guessed.
std::optional<std::string> existingPrivateDirectory(const std::string& parent, const std::string& stem,
                                                    const std::vector<std::string>& foreseen)
{
    if (const auto known = std::ranges::find_if(foreseen, isPrivateDirectory); known != foreseen.end())
        return *known;
    const std::string unguessable = stem + '-';
    std::optional<std::string> found;
    listDirectory(parent, [&](const DirectoryEntry& entry) {
        const std::string path = parent + '/' + std::string(entry.name);
        if (entry.name.size() == unguessable.size() + randomPart.size() &&
            entry.name.starts_with(unguessable) && (!found || path < *found) && isPrivateDirectory(path))
            found = path;
    });
    return found;
}

/// Short, and the same for every spelling of the directory's path.
std::string counterName(const std::string& directory)
{
    constexpr uint64_t offsetBasis = 0xCBF29CE484222325, prime = 0x100000001B3;
    const std::unique_ptr<char, void (*)(void*)> real(realpath(hostPath(directory).c_str(), nullptr),
                                                      std::free);
    if (!real)
        return {};
    uint64_t hash = offsetBasis;
    for (const char* c = real.get(); *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * prime;
    constexpr size_t hashDigits = 2 * sizeof hash;
    std::array<char, sizeof("copies-") + hashDigits> name;
    std::snprintf(name.data(), name.size(), "copies-%016llx", static_cast<unsigned long long>(hash));
    return name.data();
}

struct Counter {
    std::string directory;
    std::string name;
};

std::optional<Counter> findCounter(const std::string& directory)
{
    std::optional<std::string> privateDirectory = privateTemporaryDirectory();
    std::string name = counterName(directory);
    if (!privateDirectory || name.empty())
        return std::nullopt;
    return Counter{std::move(*privateDirectory), std::move(name)};
}

/// Makes the counter's file if need be. The private directory is opened once, so that the directory that
/// is checked is the one that holds the file.
File openCounter(const Counter& counter)
{
    const File directory(open(counter.directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (!directory || fstat(directory.descriptor(), &status) != 0 || !isPrivate(status, S_IFDIR, S_IRWXU))
        return {};
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
    const char* const name = counter.name.c_str();
    File file(openat(directory.descriptor(), name, flags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR));
    if (!file && errno == EEXIST)
        file = File(openat(directory.descriptor(), name, flags));
    if (!file || fstat(file.descriptor(), &status) != 0 || !isPrivate(status, S_IFREG, S_IRUSR | S_IWUSR))
        return {};
    return file;
}

/// Waits for a copy that is clearing the directory, but not for ever.
bool lockShared(const File& directory)
{
    const Instant end = now() + lockPatience;
    while (flock(directory.descriptor(), LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || now() >= end)
            return false;
        poll(nullptr, 0, lockPollMilliseconds);
    }
    return true;
}

} // namespace

bool listDirectory(const std::string& directory, const std::function<void(const DirectoryEntry&)>& visit)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(hostPath(directory).c_str()), closedir);
    if (!listing)
        return false;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status = {};
        fstatat(dirfd(listing.get()), entry->d_name, &status, 0); // A dangling link counts as an empty file.
        visit({name, S_ISDIR(status.st_mode), static_cast<uint64_t>(status.st_size), status.st_mtime});
    }
    return true;
}

std::optional<std::string> userConfigDirectory()
{
    if (const auto directory = directoryFromEnvironment("XDG_CONFIG_HOME"))
        return *directory + "/quorvel";
    if (const auto home = directoryFromEnvironment("HOME"))
        return *home + "/.config/quorvel";
    return std::nullopt;
}

bool canHoldTemporaryFiles(const std::string& directory)
{
    return isDirectory(directory) && access(hostPath(directory).c_str(), W_OK | X_OK) == 0;
}

void removeOwnFiles(const std::string& directory, std::string_view wildcard)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(hostPath(directory).c_str()), closedir);
    if (!listing)
        return;
    while (const dirent* entry = readdir(listing.get())) {
        struct stat status;
        if (matchesWildcard(entry->d_name, wildcard) &&
            fstatat(dirfd(listing.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == geteuid())
            unlinkat(dirfd(listing.get()), entry->d_name, 0);
    }
}

std::optional<std::string> privateTemporaryDirectory()
{
    std::string parent = directoryFromEnvironment("TMPDIR").value_or("");
    if (!canHoldTemporaryFiles(parent))
        parent = "/tmp";
    const std::string stem = "quorvel-" + std::to_string(geteuid());
    std::vector<std::string> foreseen;
    for (int attempt = 0; attempt < privateNamesToTry; ++attempt)
        foreseen.push_back(parent + '/' + stem + (attempt == 0 ? "" : '-' + std::to_string(attempt)));

    if (std::optional<std::string> existing = existingPrivateDirectory(parent, stem, foreseen))
        return existing;
    if (const auto made = std::ranges::find_if(foreseen, makePrivateDirectory); made != foreseen.end())
        return *made;
    // Others hold all those names.
    std::string path = parent + '/' + stem + '-' + std::string(randomPart);
    if (mkdtemp(path.data()) && isPrivateDirectory(path))
        return path;
    return std::nullopt;
}

std::optional<std::string> copyCounter(const std::string& directory)
{
    const std::optional<Counter> counter = findCounter(directory);
    return counter ? std::optional(counter->directory + '/' + counter->name) : std::nullopt;
}

// Every copy holds a shared lock on the counter. Another copy may slip in while the exclusive lock turns
// into a shared one, but this one has no files to lose yet.
InstanceCount countInstances(const std::string& directory, const std::function<void()>& whileAlone)
{
    static File lock;
    const std::optional<Counter> counter = findCounter(directory);
    lock = counter ? openCounter(*counter) : File();
    if (!lock)
        return InstanceCount::Unknown;

    const bool alone = flock(lock.descriptor(), LOCK_EX | LOCK_NB) == 0;
    if (alone)
        whileAlone();
    if (!lockShared(lock))
        return InstanceCount::Unknown;
    return alone ? InstanceCount::Alone : InstanceCount::Several;
}
