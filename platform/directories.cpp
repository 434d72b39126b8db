#include "platform/directories.h"

#include "platform/clock.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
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

/// Other users can take a name in a shared directory first, so there is more than one to try.
constexpr int privateNamesToTry = 10;
constexpr std::string_view randomPart = "XXXXXX";
constexpr const char* counterName = "quorvel-copies";

/// What the names of the user's private directories begin with: those that serve as temporary directories,
/// and those in which copies count each other. They differ, so that a copy that keeps its files in the
/// first kind never counts with a copy of another temporary directory.
std::string temporaryStem()
{
    return "quorvel-" + std::to_string(geteuid());
}

std::string countingStem()
{
    return "quorvel-copies-" + std::to_string(geteuid());
}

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

/// The user's own and closed to everyone else: what no other user can open, fill or replace. The user's own
/// permissions do not count, since an odd umask may have taken some of them.
bool isPrivate(const struct stat& status, mode_t type)
{
    return (status.st_mode & S_IFMT) == type && status.st_uid == geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

/// The directory, if it is private, opened without following a link. The user's own permissions are made
/// whole, so that a directory that an odd umask left can hold files.
File openPrivateDirectory(const std::string& path)
{
    File directory(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (!directory || fstat(directory.descriptor(), &status) != 0 || !isPrivate(status, S_IFDIR))
        return {};
    if ((status.st_mode & S_IRWXU) != S_IRWXU && fchmod(directory.descriptor(), S_IRWXU) != 0)
        return {};
    return directory;
}

bool isPrivateDirectory(const std::string& path)
{
    return static_cast<bool>(openPrivateDirectory(path));
}

/// Whether the directory that was just made is private. Its mode is set after the fact, since the umask
/// cuts what mkdir asks for, and a link is never followed in doing so.
bool madePrivate(const std::string& path)
{
    fchmodat(AT_FDCWD, path.c_str(), S_IRWXU, AT_SYMLINK_NOFOLLOW);
    return isPrivateDirectory(path);
}

/// Also true when a copy of the user's made it a moment ago.
bool makePrivateDirectory(const std::string& path)
{
    return mkdir(path.c_str(), S_IRWXU) == 0 ? madePrivate(path) : isPrivateDirectory(path);
}

/// Whether only the user can make, remove or replace names in the directory.
bool isClosedDirectory(const struct stat& status)
{
    return S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool isClosedDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && isClosedDirectory(status);
}

/// The names that can be foreseen, in the order in which they are tried.
std::vector<std::string> foreseenNames(const std::string& parent, const std::string& stem)
{
    std::vector<std::string> names;
    for (int attempt = 0; attempt < privateNamesToTry; ++attempt)
        names.push_back(parent + '/' + stem + (attempt == 0 ? "" : '-' + std::to_string(attempt)));
    return names;
}

/// Those of the private directories that copies of the user made in the parent whose names cannot be guessed,
/// in the order of their names.
std::vector<std::string> unguessableDirectoriesIn(const std::string& parent, const std::string& stem)
{
    const std::string start = stem + '-';
    std::vector<std::string> found;
    listDirectory(parent, [&](const DirectoryEntry& entry) {
        std::string path = parent + '/' + std::string(entry.name);
        if (entry.name.size() == start.size() + randomPart.size() && entry.name.starts_with(start) &&
            isPrivateDirectory(path))
            found.push_back(std::move(path));
    });
    std::ranges::sort(found);
    return found;
}

/// The private directories that copies of the user made in the parent, in the order in which they serve:
/// those with a name that can be foreseen, then those with one that cannot be guessed. Without `all`, the
/// first alone.
std::vector<std::string> privateDirectoriesIn(const std::string& parent, const std::string& stem, bool all)
{
    const std::vector<std::string> foreseen = foreseenNames(parent, stem);
    std::vector<std::string> found;
    for (const std::string& name : foreseen)
        if (isPrivateDirectory(name)) {
            found.push_back(name);
            if (!all)
                return found;
        }
    std::vector<std::string> unguessable = unguessableDirectoriesIn(parent, stem);
    found.insert(found.end(), unguessable.begin(), unguessable.end());
    if (!all && found.size() > 1)
        found.resize(1);
    return found;
}

/// The first of ten names that no one else holds, else one that cannot be guessed.
std::optional<std::string> makePrivateDirectoryIn(const std::string& parent, const std::string& stem)
{
    const std::vector<std::string> foreseen = foreseenNames(parent, stem);
    if (const auto made = std::ranges::find_if(foreseen, makePrivateDirectory); made != foreseen.end())
        return *made;
    // Others hold all those names.
    std::string path = foreseen.front() + '-' + std::string(randomPart);
    if (mkdtemp(path.data()) && madePrivate(path))
        return path;
    return std::nullopt;
}

/// One that a copy made before serves first, so that every copy of the user meets in it, whichever names
/// others have taken or given up since.
std::optional<std::string> privateDirectoryIn(const std::string& parent, const std::string& stem)
{
    if (std::vector<std::string> existing = privateDirectoriesIn(parent, stem, false); !existing.empty())
        return std::move(existing.front());
    return makePrivateDirectoryIn(parent, stem);
}

/// Where the copies that use the directory count each other: the directory itself when it is closed, else
/// the first private directory that the user has in it, made if need be.
std::optional<std::string> countingPlace(const std::string& directory)
{
    std::string host = hostPath(directory);
    if (isClosedDirectory(host))
        return host;
    return privateDirectoryIn(host, countingStem());
}

/// The other places where copies that use the directory may count: the private directories that copies
/// which started together with this one made, and the place of the other kind, for copies that started
/// before the directory's mode changed.
std::vector<std::string> otherCountingPlaces(const std::string& directory, const std::string& place)
{
    std::string host = hostPath(directory);
    std::vector<std::string> places = privateDirectoriesIn(host, countingStem(), true);
    places.push_back(std::move(host));
    std::erase(places, place);
    return places;
}

/// The counter that a place holds, opened for writing where it may be, which an exclusive lock needs on some
/// network file systems, else for reading alone, which serves elsewhere: so a counter on a file system that
/// has become read-only serves too, and one without the user's write permission.
File openExistingCounter(const File& place)
{
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC; // A pipe must not hold up the start.
    File file(openat(place.descriptor(), counterName, O_RDWR | flags));
    if (!file && (errno == EACCES || errno == EROFS))
        file = File(openat(place.descriptor(), counterName, O_RDONLY | flags));
    return file;
}

/// The counter in a place, made there if `make` and need be, in which case the place must be closed. The
/// place is opened once, so that the directory that is checked is the one that holds the file.
File openCounter(const std::string& place, bool make)
{
    const File directory(open(place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status;
    if (!directory || fstat(directory.descriptor(), &status) != 0 || (make && !isClosedDirectory(status)))
        return {};
    constexpr mode_t counterMode = S_IRUSR | S_IWUSR;
    File file = openExistingCounter(directory);
    if (!file && errno == ENOENT && make) {
        constexpr int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        file = File(openat(directory.descriptor(), counterName, flags, counterMode));
        if (file)
            fchmod(file.descriptor(), counterMode); // Whatever the umask.
        else if (errno == EEXIST)
            file = openExistingCounter(directory);
    }
    if (!file || fstat(file.descriptor(), &status) != 0 || !isPrivate(status, S_IFREG))
        return {};
    return file;
}

enum class Take { Taken, Held, Failed };

/// Held when another copy has a lock on the counter; Failed when the lock cannot be had at all.
Take takeExclusively(const File& counter)
{
    if (flock(counter.descriptor(), LOCK_EX | LOCK_NB) == 0)
        return Take::Taken;
    return errno == EWOULDBLOCK ? Take::Held : Take::Failed;
}

/// Waits for a copy that is clearing the directory, but not for ever.
bool lockShared(const File& counter, Instant end)
{
    while (flock(counter.descriptor(), LOCK_SH | LOCK_NB) != 0) {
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
    return privateDirectoryIn(parent, temporaryStem());
}

std::optional<std::string> copyCounter(const std::string& directory)
{
    const std::optional<std::string> place = countingPlace(directory);
    return place ? std::optional(*place + '/' + counterName) : std::nullopt;
}

// Every copy holds a shared lock on its counter. Another copy may slip in while the exclusive lock turns into
// a shared one, but this one has no files to lose yet.
//
// A copy looks for the other counters only after it has made its own and tried its lock. So of two copies
// that start together, the later to look finds the other's counter, and either cannot take it or waits on it
// while the other clears the directory.
InstanceCount countInstances(const std::string& directory, const std::function<void()>& whileAlone)
{
    static File own;
    const std::optional<std::string> place = countingPlace(directory);
    own = place ? openCounter(*place, true) : File();
    if (!own)
        return InstanceCount::Unknown;
    Take take = takeExclusively(own);
    std::vector<File> others;
    for (const std::string& other : otherCountingPlaces(directory, *place))
        if (File counter = openCounter(other, false))
            others.push_back(std::move(counter));

    for (auto other = others.begin(); take == Take::Taken && other != others.end(); ++other)
        take = takeExclusively(*other);
    if (take == Take::Failed)
        return InstanceCount::Unknown;
    const bool alone = take == Take::Taken;
    if (alone)
        whileAlone();
    for (const File& other : others)
        flock(other.descriptor(), LOCK_UN);
    // Another counter is locked only as long as it takes a copy that is clearing the directory to finish.
    const Instant end = now() + lockPatience;
    const auto waitFor = [end](const File& counter) { return lockShared(counter, end); };
    if (!waitFor(own) || !std::ranges::all_of(others, waitFor))
        return InstanceCount::Unknown;
    return alone ? InstanceCount::Alone : InstanceCount::Several;
}
