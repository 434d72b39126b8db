/*
 * Turns the program's paths into the host's and works on files through descriptors that close
 * themselves. Functions that take a path string pass it through hostPath() first, while those
 * given an open directory use the name as it stands. Opening by path goes through openFile(), and
 * reads and writes go through transfer(), which hides short counts and interruptions. Failures
 * come back as empty objects, false, zero or -1, mostly with the reason left in errno, so a caller
 * must read errno before it makes another call.
 */
#include "platform/files.h"

#include "platform/directories.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr mode_t privateMode = S_IRUSR | S_IWUSR;
constexpr mode_t sharedMode = DEFFILEMODE;
constexpr size_t driveLength = 2;

File openFile(const std::string& path, int flags, mode_t mode = 0)
{
    File file(open(hostPath(path).c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode));
    // F_SETFL replaces the whole set of status flags: passing the flags again drops O_NONBLOCK but
    // keeps O_APPEND, and Linux ignores the access and creation bits among them.
    if (file)
        fcntl(file.descriptor(), F_SETFL, flags); // Only the opening must not wait; a printer may be slow.
    return file;
}

bool isRegular(const File& file)
{
    struct stat status;
    return fstat(file.descriptor(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isOwnRegular(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_uid == geteuid();
}

/// Whether removing this name would take a device's name from everyone: a failed save removes its file,
/// and with enough rights it could be a device.
bool isDevice(mode_t mode)
{
    return S_ISCHR(mode) || S_ISBLK(mode);
}

/// Repeats a system call, which is told how many bytes are done, until all are or it moves no more.
template <typename Call>
long transfer(size_t size, Call call)
{
    size_t done = 0;
    // A call that moves 6 of 10 bytes is repeated for the other 4; if that one gives 0, the result
    // is 6. A full disk or quota likewise ends with a short count, but another error gives -1 even
    // when some bytes were moved. For size 0 nothing is called, so the callers never index an
    // empty buffer.
    while (done < size) {
        const ssize_t count = call(done);
        if (count > 0)
            done += count;
        else if (count == 0 || errno == ENOSPC || errno == EDQUOT)
            break;
        else if (errno != EINTR)
            return -1;
    }
    return static_cast<long>(done);
}

/// Removes the first name and its separator from a path.
std::string_view takeName(std::string_view& path, std::string_view separators)
{
    const std::string_view name = path.substr(0, path.find_first_of(separators));
    // The last name has no separator behind it, and the minimum keeps the removal within the path:
    // "a/b" leaves "b", then "b" leaves nothing.
    path.remove_prefix(std::min(name.size() + 1, path.size()));
    return name;
}

bool equalIgnoringCase(std::string_view one, std::string_view other)
{
    // The sizes are compared first because views need not end in a null, and strncasecmp() must
    // not read beyond either.
    return one.size() == other.size() && strncasecmp(one.data(), other.data(), one.size()) == 0;
}

/// The name as the directory spells it. The exact spelling wins, and serves for a file yet to be made.
std::string spellingIn(const std::string& directory, std::string_view name)
{
    std::string spelling(name);
    // The directory comes from hostPath() and starts with a slash, so fileExists() does not lead
    // back into this search. If several entries differ only in case, the last one listed wins.
    if (!fileExists(directory + spelling))
        listDirectory(directory, [&](const DirectoryEntry& entry) {
            if (equalIgnoringCase(entry.name, name))
                spelling = entry.name;
        });
    return spelling;
}

} // namespace

// The mask belongs to the whole process, and umask() hands back the old one as it sets the new.
// Objects that overlap must therefore end in reverse order, as scopes do.
OwnerOnlyCreation::OwnerOnlyCreation() : saved(umask(S_IRWXG | S_IRWXO)) {}

OwnerOnlyCreation::~OwnerOnlyCreation()
{
    umask(saved);
}

File File::openForReading(const std::string& path)
{
    File file = openFile(path, O_RDONLY);
    if (file && !isRegular(file)) {
        file.close();
        // Set after close() and isDirectory(), either of which may change errno.
        errno = isDirectory(path) ? EISDIR : EACCES;
    }
    return file;
}

File File::create(const std::string& path, Access access)
{
    const bool isPrivate = access == Access::Private;
    std::optional<OwnerOnlyCreation> ownerOnly;
    // The mask must be in place before the opening, so that a new file never exists with wider
    // permissions. A shared file asks for 0666 and leaves the rest to the user's mask: 022 gives
    // 0644.
    if (isPrivate)
        ownerOnly.emplace();
    File file = openFile(path, O_WRONLY | O_CREAT | O_TRUNC, isPrivate ? privateMode : sharedMode);
    if (isPrivate && file && isRegular(file))
        fchmod(file.descriptor(), privateMode); // The file may have been there before.
    return file;
}

File File::openForAppending(const std::string& path)
{
    return openFile(path, O_WRONLY | O_CREAT | O_APPEND, sharedMode);
}

File File::createExclusively(const std::string& path)
{
    const OwnerOnlyCreation ownerOnly;
    return openFile(path, O_RDWR | O_CREAT | O_EXCL, privateMode);
}

File File::createExclusively(const File& directory, const std::string& name)
{
    const OwnerOnlyCreation ownerOnly;
    // O_EXCL lets only a new regular file be opened, so this can do without the O_NONBLOCK of
    // openFile().
    constexpr int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    return File(openat(directory.descriptor(), name.c_str(), flags, privateMode));
}

std::optional<FileIdentity> File::identity() const
{
    struct stat status;
    if (handle < 0 || fstat(handle, &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

File& File::operator=(File&& other) noexcept
{
    // Without this test, assigning a file to itself would close its descriptor.
    if (this != &other) {
        close();
        handle = std::exchange(other.handle, -1);
    }
    return *this;
}

long File::read(std::span<char> buffer)
{
    return transfer(buffer.size(),
                    [&](size_t done) { return ::read(handle, &buffer[done], buffer.size() - done); });
}

long File::readAt(int64_t offset, std::span<char> buffer) const
{
    return transfer(buffer.size(), [&](size_t done) {
        return pread(handle, &buffer[done], buffer.size() - done, offset + done);
    });
}

long File::write(std::string_view bytes)
{
    return transfer(bytes.size(),
                    [&](size_t done) { return ::write(handle, &bytes[done], bytes.size() - done); });
}

bool File::writeAt(int64_t offset, std::string_view bytes)
{
    const auto writeRest = [&](size_t done) {
        return pwrite(handle, &bytes[done], bytes.size() - done, offset + done);
    };
    return transfer(bytes.size(), writeRest) == static_cast<long>(bytes.size());
}

bool File::close()
{
    // The handle is given up before the system call, so that a second close() or the destructor
    // cannot close a descriptor that has since been reused. Closing a file that is not open
    // succeeds.
    return handle < 0 || ::close(std::exchange(handle, -1)) == 0;
}

bool hasDriveLetter(std::string_view path)
{
    // isalpha() is undefined for negative values, which a plain char can hold for bytes above 127.
    return path.size() >= driveLength && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string hostPath(const std::string& path)
{
    if (path == "NUL")
        return "/dev/null";
    // The host refuses a path of this length, which could outgrow one allocation here.
    if (!hasDriveLetter(path) || path.size() >= PATH_MAX)
        return path;

    std::string found;
    // Each name is looked up in the directory spelled so far, so the order matters.
    // "C:\DOCS\a.txt" becomes "/docs/a.txt" where the root holds only "docs". Doubled slashes give
    // empty names, which are skipped, and "C:" alone is the root.
    for (std::string_view rest = std::string_view(path).substr(driveLength); !rest.empty();)
        if (const std::string_view name = takeName(rest, "/\\"); !name.empty()) {
            found += '/';
            found += spellingIn(found, name);
        }
    return found.empty() ? "/" : found;
}

std::string absolutePath(const std::string& path)
{
    std::string whole = hostPath(path);
    if (!whole.starts_with('/'))
        whole = currentDirectory().value_or("") + '/' + whole;

    std::string result;
    for (std::string_view rest = whole; !rest.empty();) {
        const std::string_view name = takeName(rest, "/");
        // The steps are resolved as text, without following links. The result is empty or starts
        // with a slash, so rfind() finds one, and ".." at the root stays there: "/a/../../b" goes
        // through "/a", "" and "" to "/b".
        if (name == "..")
            result.resize(result.empty() ? 0 : result.rfind('/'));
        else if (!name.empty() && name != ".")
            result.append("/").append(name);
    }
    return result.empty() ? "/" : result;
}

std::optional<std::string> currentDirectory()
{
    std::array<char, PATH_MAX> path;
    if (!getcwd(path.data(), path.size()))
        return std::nullopt;
    return path.data();
}

bool fileExists(const std::string& path)
{
    return access(hostPath(path).c_str(), F_OK) == 0;
}

bool isOwnRegularFile(const char* hostPath)
{
    struct stat status;
    return lstat(hostPath, &status) == 0 && isOwnRegular(status);
}

bool isOwnRegularFile(const File& directory, const char* name)
{
    struct statx status;
    return lookUp(directory, name, status) && S_ISREG(status.stx_mode) && status.stx_uid == geteuid();
}

bool lookUp(const File& directory, const char* name, struct statx& status)
{
    constexpr int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC | AT_EMPTY_PATH;
    constexpr unsigned wanted = STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO;
    return statx(directory.descriptor(), name, flags, wanted, &status) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat status;
    return stat(hostPath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isSameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    // stat() follows links, so a link and its target count as the same file, as do two hard links.
    return ::stat(hostPath(a).c_str(), &first) == 0 && ::stat(hostPath(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool removeFile(const std::string& path)
{
    const std::string name = hostPath(path);
    struct stat status;
    // lstat() looks at the name itself: a link to a device is no device and may be removed. When
    // nothing can be told, unlink() decides and sets errno.
    if (lstat(name.c_str(), &status) == 0 && isDevice(status.st_mode)) {
        errno = EPERM;
        return false;
    }
    return unlink(name.c_str()) == 0;
}

bool removeFile(const File& directory, const std::string& name)
{
    struct statx status;
    if (lookUp(directory, name.c_str(), status) && isDevice(status.stx_mode)) {
        errno = EPERM;
        return false;
    }
    return unlinkat(directory.descriptor(), name.c_str(), 0) == 0;
}

bool renameFile(const std::string& from, const std::string& to)
{
    return std::rename(hostPath(from).c_str(), hostPath(to).c_str()) == 0;
}

bool matchesWildcard(std::string_view name, std::string_view wildcard)
{
    // Taken literally, the pattern would refuse names without a dot.
    if (wildcard == "*.*")
        return true;

    // After a mismatch, only the last star has to take one character more.
    std::optional<std::string_view> afterStar;
    std::string_view nameAtStar;
    while (!name.empty()) {
        // The star is tested before plain characters, so that one in the name cannot use it up as
        // a literal.
        if (wildcard.starts_with('*')) {
            wildcard.remove_prefix(1);
            afterStar = wildcard;
            nameAtStar = name;
        } else if (wildcard.starts_with('?') || equalIgnoringCase(wildcard.substr(0, 1), name.substr(0, 1))) {
            wildcard.remove_prefix(1);
            name.remove_prefix(1);
        } else if (afterStar) {
            // The star takes one character more and the rest is tried again. For "abab" and "*ab",
            // the first "ab" matches but leaves "ab" over; the retries start at "bab", which
            // fails, and at "ab", which matches to the end.
            wildcard = *afterStar;
            name = nameAtStar = nameAtStar.substr(1);
        } else {
            return false;
        }
    }
    // Stars left over match nothing at all, so "a" fits "a**" but not "a?".
    return wildcard.find_first_not_of('*') == wildcard.npos;
}

bool hasSpareDescriptors(int count)
{
    if (count == 0)
        return true;
    // Each level keeps its descriptor open until the deeper ones have answered, so that all are
    // held at once. The count must not be negative, since only zero ends a recursion whose
    // openings succeed.
    const File taken = openFile("/", O_PATH);
    return taken && hasSpareDescriptors(count - 1);
}

uint64_t freeDiskSpace(const File& directory)
{
    struct statvfs disk;
    // The blocks are those open to ordinary users, counted in units of f_frsize; the product is
    // taken in 64 bits.
    return fstatvfs(directory.descriptor(), &disk) == 0 ? uint64_t{disk.f_bavail} * disk.f_frsize : 0;
}

std::string shippedDirectory()
{
    std::array<char, PATH_MAX> program{};
    // readlink() writes no final null: the zeroed array and the byte held back supply it.
    if (readlink("/proc/self/exe", program.data(), program.size() - 1) < 0)
        return absolutePath("share");
    // absolutePath() drops the program's name as text, which the system would not do behind a
    // file: "/opt/bin/prog/.." gives "/opt/bin".
    const std::string folder = absolutePath(std::string(program.data()) + "/..");
    const std::string beside = absolutePath(folder + "/share");
    return isDirectory(beside) ? beside : absolutePath(folder + "/../share/quorvel");
}
