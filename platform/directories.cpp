/*
 * Paths are joined and trimmed here, and directories are reached in two ways. listDirectory opens
 * its path anew on each call and follows links for each entry, while holdDirectory opens a path
 * once and hands the open directory on, and removeOwnFiles works through such a descriptor alone.
 */
#include "platform/directories.h"

#include "platform/directory_parts.h"
#include "platform/files.h"

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The path of a name in the directory, which may be the root.
std::string pathIn(std::string_view directory, std::string_view name)
{
    std::string path(directory);
    // The root already ends in a slash: "/" and "tmp" give "/tmp", not "//tmp".
    if (!path.ends_with('/'))
        path += '/';
    return path += name;
}

} // namespace

namespace directories {

std::string withoutLastSlash(std::string path)
{
    // "/data//" becomes "/data", while "/" keeps its only slash.
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return path;
}

std::optional<std::string> directoryFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    // An empty or relative value counts as unset, so userConfigDirectory goes on from
    // XDG_CONFIG_HOME to HOME.
    if (!value || value[0] != '/')
        return std::nullopt;
    return withoutLastSlash(value);
}

} // namespace directories

using namespace directories;

bool listDirectory(const std::string& directory, const std::function<void(const DirectoryEntry&)>& visit)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(hostPath(directory).c_str()), closedir);
    if (!listing)
        return false;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Zeroed since a failed fstatat need not fill it in; the entry is then visited with size 0
        // and time 0.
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
        // The report needs the path and errno, so it is put together before the directory is let
        // go.
        failure = described(given->path, "cannot hold files", errno);
        given.reset();
    }
    return {std::move(given), std::move(failure)};
}

void removeOwnFiles(const File& directory, std::string_view wildcard)
{
    visitNames(directory, [&](const File& listing, const char* name, unsigned char type) {
        // isOwnRegularFile is asked last, only about names that pass the other two tests. A file
        // that cannot be removed stays, without a report.
        if (matchesWildcard(name, wildcard) && mayBeOfType(type, S_IFREG) && isOwnRegularFile(listing, name))
            unlinkat(listing.descriptor(), name, 0);
    });
}
