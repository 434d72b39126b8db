/// Files and paths of the host. Paths are in the host's code; see platform/code_page.h for typed names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

/// Which file an open one is, whatever names it has or had: two are the same file when both agree.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

/// While it lives, what the process makes has no bits for group or others, and keeps the owner's own
/// whatever the umask asked: a file or directory of the program's is then the user's alone, and can be read
/// and written by them, from the moment it exists.
class OwnerOnlyCreation {
public:
    OwnerOnlyCreation();
    ~OwnerOnlyCreation();
    OwnerOnlyCreation(const OwnerOnlyCreation&) = delete;
    OwnerOnlyCreation& operator=(const OwnerOnlyCreation&) = delete;

private:
    mode_t saved;
};

/// An open file, closed when the object goes and never inherited by a child program. Nothing is buffered.
/// Opening never waits for a pipe or a device, and every path goes through hostPath(). After a failure
/// `errno` tells why.
class File {
public:
    enum class Access { Shared, Private }; ///< A private file is for its owner alone (0600).

    /// Opens a regular file only: a directory, a device or a pipe is refused.
    static File openForReading(const std::string& path);
    /// Creates or empties the file.
    static File create(const std::string& path, Access access = Access::Shared);
    static File openForAppending(const std::string& path);
    /// Creates a private file for reading and writing, whatever the umask; fails when the name exists.
    static File createExclusively(const std::string& path);
    /// The same, under a name in the open directory, without following a link.
    static File createExclusively(const File& directory, const std::string& name);

    File() = default;
    explicit File(int descriptor) : handle(descriptor) {}
    File(File&& other) noexcept : handle(std::exchange(other.handle, -1)) {}
    File& operator=(File&& other) noexcept;
    ~File() { close(); }

    explicit operator bool() const { return handle >= 0; }
    int descriptor() const { return handle; }
    /// Nothing when the file is not open or the system cannot tell.
    std::optional<FileIdentity> identity() const;

    /// These give the number of bytes moved, which falls short only at the end of the file or of the disk,
    /// or -1 after an error.
    long read(std::span<char> buffer);
    long readAt(int64_t offset, std::span<char> buffer) const;
    long write(std::string_view bytes);

    /// These tell whether every byte was written.
    bool writeAll(std::string_view bytes) { return write(bytes) == static_cast<long>(bytes.size()); }
    bool writeAt(int64_t offset, std::string_view bytes);

    /// False when the system reports that written data were lost.
    bool close();

private:
    int handle = -1;
};

/// Whether the path begins with a drive letter and a colon.
bool hasDriveLetter(std::string_view path);

/// The host's name for a path. "NUL" is the null device. Any drive is the root directory, and the names
/// behind it, separated by either slash, are found ignoring case. Every other path stays as it is.
std::string hostPath(const std::string& path);

/// The path from the root, without "." and ".." steps.
std::string absolutePath(const std::string& path);
std::optional<std::string> currentDirectory();

bool fileExists(const std::string& path);
/// Whether the path leads, without following a link, to a regular file that the user owns. The path is the
/// host's already, and nothing is allocated, so that this serves at an exit too.
bool isOwnRegularFile(const char* hostPath);
/// The same for a name in the open directory, told as lookUp() tells.
bool isOwnRegularFile(const File& directory, const char* name);

/// What the kernel knows already of a name in the open directory, or of the directory itself for an empty
/// name, without following a link: where others may make names, the name may be a mount point, and the file
/// system behind it, which its owner serves, may never answer a question. False, with errno, when nothing
/// can be told.
bool lookUp(const File& directory, const char* name, struct statx& status);
bool isDirectory(const std::string& path);
/// Whether both paths lead to one existing file.
bool isSameFile(const std::string& a, const std::string& b);
bool removeFile(const std::string& path);
/// Removes a name in the open directory, as removeFile() does, looking at it as lookUp() does.
bool removeFile(const File& directory, const std::string& name);
/// Replaces `to` in one step.
bool renameFile(const std::string& from, const std::string& to);

/// '*' and '?' have their usual meaning, case is ignored, and "*.*" matches every name.
bool matchesWildcard(std::string_view name, std::string_view wildcard);

/// Whether the system would let the program open that many more files or sockets.
bool hasSpareDescriptors(int count);

/// Free bytes on the disk that holds the directory; 0 when that cannot be told.
uint64_t freeDiskSpace(const File& directory);

/// The directory of the files that come with the program, in the build folder or after installing.
std::string shippedDirectory();
