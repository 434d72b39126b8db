#include "platform/directories.h"

#include "platform/clock.h"
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool makePrivateDirectory(const std::string& path)
{
    mkdir(path.c_str(), S_IRWXU);
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & ACCESSPERMS) == S_IRWXU;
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

std::optional<std::string> privateTemporaryDirectory()
{
    std::string parent = directoryFromEnvironment("TMPDIR").value_or("");
    if (!canHoldTemporaryFiles(parent))
        parent = "/tmp";
    const std::string firstChoice = parent + "/quorvel-" + std::to_string(geteuid());
    for (int attempt = 0; attempt < privateNamesToTry; ++attempt) {
        std::string path = attempt == 0 ? firstChoice : firstChoice + '-' + std::to_string(attempt);
        if (makePrivateDirectory(path))
            return path;
    }
    return std::nullopt;
}

// Every copy holds a shared lock on the directory itself, which leaves no file behind. Another copy may
// slip in while the exclusive lock turns into a shared one, but this one has no files to lose yet.
InstanceCount countInstances(const std::string& directory, const std::function<void()>& whileAlone)
{
    static File lock;
    lock = File(open(hostPath(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock)
        return InstanceCount::Unknown;

    const bool alone = flock(lock.descriptor(), LOCK_EX | LOCK_NB) == 0;
    if (alone)
        whileAlone();
    if (!lockShared(lock))
        return InstanceCount::Unknown;
    return alone ? InstanceCount::Alone : InstanceCount::Several;
}
