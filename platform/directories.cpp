#include "platform/directories.h"

#include "platform/clock.h"
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr Milliseconds lockPatience{5000};
constexpr int lockPollMilliseconds = 5;

/// Other users can take a name in a shared directory first, so there is more than one to try.
constexpr int privateNamesToTry = 10;
/// The part of a name that cannot be guessed, and how often another is drawn when one is taken.
constexpr size_t randomLength = 6;
constexpr int randomNamesToTry = 100;
constexpr std::string_view randomCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr const char* counterName = "quorvel-copies";
constexpr size_t listingBufferSize = 4096;
/// How often a counting place is chosen again when it goes before its counter is made.
constexpr int placeAttempts = 3;
/// As many links as the kernel follows in one path.
constexpr int linksToFollow = 40;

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

std::string withoutLastSlash(std::string path)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return path;
}

/// The directory that a variable names; "/" and "//" are the root. A relative one is ignored, as the XDG
/// conventions ask.
std::optional<std::string> directoryFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value || value[0] != '/')
        return std::nullopt;
    return withoutLastSlash(value);
}

/// The path of a name in the directory, which may be the root.
std::string pathIn(std::string_view directory, std::string_view name)
{
    std::string path(directory);
    if (!path.ends_with('/'))
        path += '/';
    return path += name;
}

std::string described(const std::string& path, std::string_view what, int error)
{
    return path + ' ' + std::string(what) + ": " + std::strerror(error);
}

/// What the program keeps in a place of its own: its type, its mode, and how it is opened.
struct Kind {
    mode_t type;
    mode_t mode;
    int flags;
    bool readingWillDo; ///< When writing is refused, as on a file system that has become read-only.
};

constexpr Kind directoryKind{S_IFDIR, S_IRWXU, O_RDONLY | O_DIRECTORY, false};
/// An exclusive lock needs a counter open for writing on some network file systems; elsewhere reading serves.
constexpr Kind counterKind{S_IFREG, S_IRUSR | S_IWUSR, O_RDWR, true};

/// OthersOwn is of the kind that the program keeps there, but shows another owner.
enum class Found { Own, Missing, NotOwn, OthersOwn, Failed };

/// What looking for an entry of the user's own came to, with the reason when it is not Own.
struct Entry {
    Found found = Found::Failed;
    File file;
    std::string failure;
};

dev_t deviceOf(const struct statx& status)
{
    return makedev(status.stx_dev_major, status.stx_dev_minor);
}

/// Whether another file system is mounted on the directory: whoever mounted it decides what it shows, its
/// owner too. Other users can mount only file systems of their own, each with a device of its own; a file's
/// device would not tell, since a file of an overlay shows that of the layer that holds it.
bool isMountedOn(const struct statx& entry, const struct statx& parent)
{
    return S_ISDIR(entry.stx_mode) && deviceOf(entry) != deviceOf(parent);
}

/// Why an entry is not what the program keeps under its name; nothing when it is.
std::optional<std::string_view> strangeness(const struct statx& status, const struct statx& parent,
                                            const Kind& kind)
{
    if (S_ISLNK(status.stx_mode))
        return "is a symbolic link";
    if ((status.stx_mode & S_IFMT) != kind.type)
        return kind.type == S_IFDIR ? "is not a directory" : "is not a regular file";
    if (isMountedOn(status, parent))
        return "is a mount point";
    if (status.stx_uid != geteuid())
        return "belongs to another user";
    return std::nullopt;
}

/// The name by which the system reaches what a descriptor refers to, and nothing else.
std::string nameThrough(const File& reference)
{
    return "/proc/self/fd/" + std::to_string(reference.descriptor());
}

/// Gives the owner's permissions back to an entry of theirs that lacks them, through the descriptor that
/// refers to it, so that no other file can be changed.
bool mendOwnerPermissions(const File& reference, const Kind& kind)
{
    return chmod(nameThrough(reference).c_str(), kind.mode) == 0;
}

/// Whether an open that failed for this reason met something else than what was looked at before.
bool metAnotherEntry(int error)
{
    return error == ENOENT || error == ELOOP || error == ENOTDIR || error == EISDIR || error == ENXIO;
}

/// The entry of the parent, opened without following a link if it is the user's own and of that kind. It is
/// looked at before it is opened, so that nothing else is ever opened; one that cannot be looked at, or that
/// something is mounted on, is not the user's. It gets the kind's mode, which only a file system that keeps
/// no modes can refuse: only the owner can change modes, so bits that remain are the file system's doing.
/// One that lacks the owner's permissions is mended first.
Entry openOwn(const File& parent, const std::string& name, const std::string& path, const Kind& kind)
{
    const File reference(openat(parent.descriptor(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!reference)
        return {
            errno == ENOENT ? Found::Missing : Found::Failed, {}, described(path, "cannot be opened", errno)};
    struct statx status, parentStatus;
    if (!lookUp(parent, "", parentStatus))
        return {Found::Failed, {}, described(path, "cannot be examined", errno)};
    if (!lookUp(reference, "", status))
        return {Found::NotOwn, {}, described(path, "cannot be examined", errno)};
    if (const std::optional<std::string_view> strange = strangeness(status, parentStatus, kind)) {
        const bool ofItsKind = (status.stx_mode & S_IFMT) == kind.type && !isMountedOn(status, parentStatus);
        return {ofItsKind ? Found::OthersOwn : Found::NotOwn, {}, path + ' ' + std::string(*strange)};
    }

    // Through the reference, which reaches only what was looked at: whoever may replace names in the parent
    // could meanwhile have put something there that the user may not open. A directory is its own "."; a
    // counter, which lies in a directory of the user's alone, is opened by name where /proc is missing.
    int error = 0;
    const auto reopen = [&](int flags) {
        flags |= O_NONBLOCK | O_CLOEXEC;
        File file(kind.type == S_IFDIR ? openat(reference.descriptor(), ".", flags)
                                       : open(nameThrough(reference).c_str(), flags));
        if (!file && errno == ENOENT && kind.type != S_IFDIR)
            file = File(openat(parent.descriptor(), name.c_str(), flags | O_NOFOLLOW));
        error = errno;
        return file;
    };
    File file = reopen(kind.flags);
    if (!file && error == EACCES && mendOwnerPermissions(reference, kind))
        file = reopen(kind.flags);
    if (!file && kind.readingWillDo && (error == EACCES || error == EROFS))
        file = reopen(O_RDONLY);
    // Whoever may replace names in the parent may have done so in the meantime.
    const std::string replaced = path + " was replaced while it was opened";
    if (!file && metAnotherEntry(error))
        return {Found::NotOwn, {}, replaced};
    if (!file)
        return {Found::Failed, {}, described(path, "cannot be opened", error)};
    if (file.identity() != FileIdentity{deviceOf(status), status.stx_ino})
        return {Found::NotOwn, {}, replaced};
    if ((status.stx_mode & ALLPERMS) != kind.mode)
        fchmod(file.descriptor(), kind.mode);
    return {Found::Own, std::move(file), {}};
}

/// Whether the kernel's protection of links would not follow the link from the directory that holds it:
/// one in a directory that everyone may write to and that has the sticky bit, which belongs neither to the
/// user nor to the directory's owner. A named directory that is gone, as those in /tmp are after a restart,
/// could be such a link to any directory of the user's, whose files the start would then clear.
bool isPlantedLink(const struct statx& link, const struct statx& directory)
{
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    return (directory.stx_mode & shared) == shared && link.stx_uid != geteuid() &&
           link.stx_uid != directory.stx_uid;
}

/// The directory that the path leads to from `from`, found one step at a time: each link is looked at where
/// it lies, and then followed from what was looked at, so that no one can swap it meanwhile. A closed File,
/// with the reason in errno, when a step fails; `planted` tells whether a planted link was the reason.
File walk(File from, std::string_view path, int& links, bool& planted)
{
    File at = path.starts_with('/') ? File(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)) : std::move(from);
    for (std::string_view rest = path; at && !rest.empty();) {
        const std::string step(rest.substr(0, rest.find('/')));
        rest.remove_prefix(std::min(rest.size(), step.size() + 1));
        if (step.empty() || step == ".")
            continue;
        File next(openat(at.descriptor(), step.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct statx status, holder;
        if (!next || !lookUp(next, "", status))
            return File();
        if (!S_ISLNK(status.stx_mode)) {
            if (!S_ISDIR(status.stx_mode)) {
                errno = ENOTDIR;
                return File();
            }
            at = std::move(next);
            continue;
        }
        if (++links > linksToFollow) {
            errno = ELOOP;
            return File();
        }
        if (!lookUp(at, "", holder))
            return File();
        if (isPlantedLink(status, holder)) {
            planted = true;
            errno = EACCES;
            return File();
        }
        std::array<char, PATH_MAX> target;
        const ssize_t length = readlinkat(next.descriptor(), "", target.data(), target.size());
        if (length < 0 || length == std::ssize(target)) {
            errno = length < 0 ? errno : ENAMETOOLONG;
            return File();
        }
        at = walk(std::move(at), {target.data(), static_cast<size_t>(length)}, links, planted);
    }
    return at;
}

/// A directory that the user or the system names, whose path may hold links. It is opened only to reach
/// its entries, so that one that others may write to but not list serves too.
std::optional<HeldDirectory> openNamed(const std::string& path, std::string& failure)
{
    int links = 0;
    bool planted = false;
    File directory = walk(File(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)), path, links, planted);
    if (!directory) {
        failure = planted ? path + " leads through another user's link in a directory that everyone shares"
                          : described(path, "cannot be opened", errno);
        return std::nullopt;
    }
    return HeldDirectory{std::move(directory), path};
}

/// Whether the user can make files in the directory; the reason is in errno when not.
bool canMakeFilesIn(const File& directory)
{
    return faccessat(directory.descriptor(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

/// Visits the names in the directory, which are read into a buffer of its own: at the start the heap may be
/// too small for the C library's. The visitor is given the listing's descriptor, from which the entry can be
/// reached. False, with the reason in errno, when the directory cannot be listed.
bool visitNames(const File& directory,
                const std::function<void(const File& listing, const char* name)>& visit)
{
    const File listing(openat(directory.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing)
        return false;
    alignas(dirent64) std::array<char, listingBufferSize> buffer;
    ssize_t filled = 0;
    while ((filled = getdents64(listing.descriptor(), buffer.data(), buffer.size())) > 0)
        for (ssize_t offset = 0; offset < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(&buffer[offset]);
            visit(listing, entry->d_name);
            offset += entry->d_reclen;
        }
    return filled == 0;
}

/// The names that can be foreseen, in the order in which they are tried.
std::vector<std::string> foreseenNames(const std::string& stem)
{
    std::vector<std::string> names;
    for (int attempt = 0; attempt < privateNamesToTry; ++attempt)
        names.push_back(attempt == 0 ? stem : stem + '-' + std::to_string(attempt));
    return names;
}

bool hasUnguessableShape(std::string_view name, std::string_view stem)
{
    return name.size() == stem.size() + 1 + randomLength && name.starts_with(stem) &&
           name[stem.size()] == '-';
}

/// The names in the parent that have the shape of one that cannot be guessed and that the kernel already
/// knows as directories of the user's own, in their order. Each is looked at as it is listed, so that no
/// number of names that others make there takes memory. A directory that the user may not list shows none,
/// which is no failure.
bool ownUnguessableNames(const HeldDirectory& parent, const std::string& stem,
                         std::vector<std::string>& names, std::string& failure)
{
    struct statx parentStatus;
    if (!lookUp(parent.handle, "", parentStatus)) {
        failure = described(parent.path, "cannot be examined", errno);
        return false;
    }
    const auto note = [&](const File& listing, const char* name) {
        struct statx status;
        if (hasUnguessableShape(name, stem) && lookUp(listing, name, status) && S_ISDIR(status.stx_mode) &&
            status.stx_uid == geteuid() && !isMountedOn(status, parentStatus))
            names.emplace_back(name);
    };
    if (!visitNames(parent.handle, note) && errno != EACCES) {
        failure = described(parent.path, "cannot be listed", errno);
        return false;
    }
    std::ranges::sort(names);
    return true;
}

/// Visits the directories of the user's own in the parent whose names have the stem: those with a name that
/// can be foreseen, in their order, then those with one that cannot be guessed, in the order of their
/// names, until `visit` says to stop. False, with the reason, when an entry could not be looked at for any
/// reason but its absence.
bool visitOwnDirectories(const HeldDirectory& parent, const std::string& stem,
                         const std::function<bool(HeldDirectory&&)>& visit, std::string& failure)
{
    const auto look = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const std::string path = parent.pathOf(name);
            Entry entry = openOwn(parent.handle, name, path, directoryKind);
            if (entry.found == Found::Failed) {
                failure = std::move(entry.failure);
                return false;
            }
            if (entry.found == Found::Own && !visit({std::move(entry.file), path}))
                return false;
        }
        return true;
    };
    std::vector<std::string> unguessable;
    if (look(foreseenNames(stem)) && ownUnguessableNames(parent, stem, unguessable, failure))
        look(unguessable);
    return failure.empty();
}

/// The directory of that name, made for the user alone, or taken when a copy of the user's made it a moment
/// ago. Nothing when the name is held by something else or the directory cannot hold files, and nothing
/// with the reason when no directory can be made at all.
std::optional<HeldDirectory> makeDirectory(const HeldDirectory& parent, const std::string& name,
                                           std::string& failure)
{
    const std::string path = parent.pathOf(name);
    const int made = [&] {
        const OwnerOnlyCreation ownerOnly;
        return mkdirat(parent.handle.descriptor(), name.c_str(), directoryKind.mode);
    }();
    if (made != 0 && errno != EEXIST) {
        failure = described(path, "cannot be made", errno);
        return std::nullopt;
    }
    Entry entry = openOwn(parent.handle, name, path, directoryKind);
    if (made == 0 && entry.found == Found::OthersOwn) {
        // Made a moment ago, so the file system shows another owner, as one that keeps none may: no other
        // name would do better.
        unlinkat(parent.handle.descriptor(), name.c_str(), AT_REMOVEDIR);
        entry = {Found::Failed, {}, entry.failure + " as soon as it is made"};
    }
    if (entry.found == Found::Failed)
        failure = std::move(entry.failure);
    if (entry.found != Found::Own || !canMakeFilesIn(entry.file))
        return std::nullopt;
    return HeldDirectory{std::move(entry.file), path};
}

std::string randomName(const std::string& stem)
{
    std::array<unsigned char, randomLength> bytes{};
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::ranges::generate(bytes, [] { return static_cast<unsigned char>(std::rand()); });
    std::string name = stem + '-';
    for (const unsigned char byte : bytes)
        name += randomCharacters[byte % randomCharacters.size()];
    return name;
}

/// The first of ten names that no one else holds, else one that cannot be guessed.
std::optional<HeldDirectory> makePrivateDirectoryIn(const HeldDirectory& parent, const std::string& stem,
                                                    std::string& failure)
{
    for (const std::string& name : foreseenNames(stem))
        if (std::optional<HeldDirectory> made = makeDirectory(parent, name, failure);
            made || !failure.empty())
            return made;
    // Others hold all those names.
    for (int attempt = 0; attempt < randomNamesToTry; ++attempt)
        if (std::optional<HeldDirectory> made = makeDirectory(parent, randomName(stem), failure);
            made || !failure.empty())
            return made;
    failure = parent.path + " has no name left for a private directory of the user's";
    return std::nullopt;
}

/// One that a copy made before serves first, if files can still be made in it, so that every copy of the
/// user meets in it, whichever names others have taken or given up since.
std::optional<HeldDirectory> privateDirectoryIn(const HeldDirectory& parent, const std::string& stem,
                                                std::string& failure)
{
    std::optional<HeldDirectory> chosen;
    const auto choose = [&](HeldDirectory&& found) {
        if (canMakeFilesIn(found.handle))
            chosen = std::move(found);
        return !chosen;
    };
    if (!visitOwnDirectories(parent, stem, choose, failure))
        return std::nullopt;
    return chosen ? std::move(chosen) : makePrivateDirectoryIn(parent, stem, failure);
}

/// The directory that the program was given, for its entries alone.
std::optional<HeldDirectory> openGiven(const std::string& directory, std::string& failure)
{
    return openNamed(withoutLastSlash(hostPath(directory)), failure);
}

/// The counter of a counting place, made there if `make` and need be, for the user alone.
Entry openCounter(const HeldDirectory& place, bool make)
{
    const std::string path = place.pathOf(counterName);
    if (make) {
        const OwnerOnlyCreation ownerOnly;
        constexpr int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        if (File made(openat(place.handle.descriptor(), counterName, flags, counterKind.mode)); made)
            return {Found::Own, std::move(made), {}};
        if (errno != EEXIST)
            return {errno == ENOENT ? Found::Missing : Found::Failed,
                    {},
                    described(path, "cannot be made", errno)};
    }
    return openOwn(place.handle, counterName, path, counterKind);
}

/// The counting place of the copies that use the directory, and its counter, made if need be. Whoever may
/// remove names in the directory may take the place away before the counter is in it; then another serves.
std::optional<std::pair<HeldDirectory, File>> ownCounter(const HeldDirectory& given, std::string& failure)
{
    for (int attempt = 0; attempt < placeAttempts; ++attempt) {
        failure.clear();
        std::optional<HeldDirectory> place = privateDirectoryIn(given, countingStem(), failure);
        if (!place)
            return std::nullopt;
        Entry counter = openCounter(*place, true);
        if (counter.found == Found::Own)
            return std::pair(std::move(*place), std::move(counter.file));
        failure = std::move(counter.failure);
        if (counter.found != Found::Missing)
            return std::nullopt;
    }
    return std::nullopt;
}

struct Counter {
    File file;
    std::string path;
};

enum class Take { Taken, Held, Failed };

/// Held when another copy has a lock on the counter; Failed, with the reason in errno, when the lock cannot
/// be had at all.
Take takeExclusively(const File& counter)
{
    if (flock(counter.descriptor(), LOCK_EX | LOCK_NB) == 0)
        return Take::Taken;
    return errno == EWOULDBLOCK ? Take::Held : Take::Failed;
}

/// Waits for a copy that is clearing the directory, but not for ever.
Take lockShared(const File& counter, Instant end)
{
    while (flock(counter.descriptor(), LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return Take::Failed;
        if (now() >= end)
            return Take::Held;
        poll(nullptr, 0, lockPollMilliseconds);
    }
    return Take::Taken;
}

CopyCount unknown(std::string failure)
{
    return {InstanceCount::Unknown, std::move(failure)};
}

std::string lockFailure(const std::string& path, Take take)
{
    if (take == Take::Failed)
        return described(path, "cannot be locked", errno);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(lockPatience).count();
    return path + " is still locked by another copy, which has been removing stale files for " +
           std::to_string(seconds) + " seconds";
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

std::string HeldDirectory::pathOf(std::string_view name) const
{
    return pathIn(path, name);
}

std::optional<std::string> userConfigDirectory()
{
    if (const auto directory = directoryFromEnvironment("XDG_CONFIG_HOME"))
        return pathIn(*directory, "quorvel");
    if (const auto home = directoryFromEnvironment("HOME"))
        return pathIn(*home, ".config/quorvel");
    return std::nullopt;
}

DirectoryChoice holdDirectory(const std::string& directory)
{
    std::string failure;
    std::optional<HeldDirectory> given = openGiven(directory, failure);
    if (given && !canMakeFilesIn(given->handle)) {
        failure = described(given->path, "cannot hold files", errno);
        given.reset();
    }
    return {std::move(given), std::move(failure)};
}

void removeOwnFiles(const File& directory, std::string_view wildcard)
{
    visitNames(directory, [&](const File& listing, const char* name) {
        if (matchesWildcard(name, wildcard) && isOwnRegularFile(listing, name))
            unlinkat(listing.descriptor(), name, 0);
    });
}

DirectoryChoice privateTemporaryDirectory()
{
    const std::optional<std::string> variable = directoryFromEnvironment("TMPDIR");
    std::optional<HeldDirectory> parent = variable ? holdDirectory(*variable).place : std::nullopt;
    std::string failure;
    if (!parent)
        parent = openNamed("/tmp", failure);
    std::optional<HeldDirectory> chosen =
        parent ? privateDirectoryIn(*parent, temporaryStem(), failure) : std::nullopt;
    return {std::move(chosen), std::move(failure)};
}

std::optional<std::string> copyCounter(const std::string& directory)
{
    std::string failure;
    const std::optional<HeldDirectory> given = openGiven(directory, failure);
    const std::optional<HeldDirectory> place =
        given ? privateDirectoryIn(*given, countingStem(), failure) : std::nullopt;
    return place ? std::optional(place->pathOf(counterName)) : std::nullopt;
}

// Every copy holds a shared lock on its counter. Another copy may slip in while the exclusive lock turns into
// a shared one, but this one has no files to lose yet.
//
// A copy looks for the other counters only after it has made its own and tried its lock. So of two copies
// that start together, the later to look finds the other's counter, and either cannot take it or waits on it
// while the other clears the directory.
CopyCount countInstances(const HeldDirectory& directory, const std::function<void()>& whileAlone)
{
    static File own;
    std::string failure;
    std::optional<std::pair<HeldDirectory, File>> counting = ownCounter(directory, failure);
    if (!counting)
        return unknown(std::move(failure));
    const HeldDirectory* const place = &counting->first;
    own = std::move(counting->second);
    const std::string ownPath = place->pathOf(counterName);
    Take take = takeExclusively(own);
    if (take == Take::Failed)
        return unknown(lockFailure(ownPath, take));

    std::vector<Counter> others;
    const std::optional<FileIdentity> ownPlace = place->handle.identity();
    const auto collect = [&](HeldDirectory&& other) {
        if (other.handle.identity() == ownPlace)
            return true;
        Entry entry = openCounter(other, false);
        if (entry.found == Found::Own)
            others.push_back({std::move(entry.file), other.pathOf(counterName)});
        else if (entry.found != Found::Missing)
            failure = std::move(entry.failure);
        return failure.empty();
    };
    if (!visitOwnDirectories(directory, countingStem(), collect, failure))
        return unknown(std::move(failure));

    for (auto other = others.begin(); take == Take::Taken && other != others.end(); ++other)
        if (take = takeExclusively(other->file); take == Take::Failed)
            return unknown(lockFailure(other->path, take));
    const bool alone = take == Take::Taken;
    if (alone)
        whileAlone();
    for (const Counter& other : others)
        flock(other.file.descriptor(), LOCK_UN);
    // Another counter is locked only as long as it takes a copy that is clearing the directory to finish.
    const Instant end = now() + lockPatience;
    if (const Take shared = lockShared(own, end); shared != Take::Taken)
        return unknown(lockFailure(ownPath, shared));
    for (const Counter& other : others)
        if (const Take shared = lockShared(other.file, end); shared != Take::Taken)
            return unknown(lockFailure(other.path, shared));
    return {alone ? InstanceCount::Alone : InstanceCount::Several, {}};
}
