#include "platform/directory_parts.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

/// On the stack, and larger than the heap would give. Others who keep adding names to a vast directory hold
/// its lock often, and a listing gets that much further at each turn it has.
constexpr size_t listingBufferSize = 64 * 1024;

std::function<void()> listingProgress;

dev_t deviceOf(const struct statx& status)
{
    return makedev(status.stx_dev_major, status.stx_dev_minor);
}

} // namespace

namespace directories {

std::string described(const std::string& path, std::string_view what, int error)
{
    return path + ' ' + std::string(what) + ": " + std::strerror(error);
}

bool isMountedOn(const struct statx& entry, const struct statx& parent)
{
    return S_ISDIR(entry.stx_mode) && deviceOf(entry) != deviceOf(parent);
}

} // namespace directories

namespace {

using namespace directories;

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

} // namespace

namespace directories {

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

bool canMakeFilesIn(const File& directory)
{
    return faccessat(directory.descriptor(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

bool visitNames(const File& directory,
                const std::function<void(const File& listing, const char* name, unsigned char type)>& visit)
{
    const File listing(openat(directory.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing)
        return false;
    alignas(dirent64) std::array<char, listingBufferSize> buffer;
    ssize_t filled = 0;
    while ((filled = getdents64(listing.descriptor(), buffer.data(), buffer.size())) > 0) {
        for (ssize_t offset = 0; offset < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(&buffer[offset]);
            visit(listing, entry->d_name, entry->d_type);
            offset += entry->d_reclen;
        }
        ListingProgress::report();
    }
    return filled == 0;
}

ListingProgress::ListingProgress(std::function<void()> progress)
    : outer(std::exchange(listingProgress, std::move(progress)))
{
}

ListingProgress::~ListingProgress()
{
    listingProgress = std::move(outer);
}

void ListingProgress::report()
{
    if (listingProgress)
        listingProgress();
}

bool mayBeOfType(unsigned char listed, mode_t type)
{
    return listed == DT_UNKNOWN || static_cast<mode_t>(DTTOIF(listed)) == type;
}

} // namespace directories
