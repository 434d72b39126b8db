/// Directories of the host. No path returned here ends in a slash.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct DirectoryEntry {
    std::string_view name; ///< In the host's code; valid during the call only.
    bool isDirectory = false;
    uint64_t size = 0;
    std::time_t modified = 0;
};

/// Visits every entry but "." and "..", in no particular order; a symbolic link is described by its target.
/// The visitor may remove the entry. False when the directory cannot be read.
bool listDirectory(const std::string& directory, const std::function<void(const DirectoryEntry&)>& visit);

/// "quorvel" in the user's XDG configuration directory, whether or not it exists; nothing without a home.
std::optional<std::string> userConfigDirectory();

/// A directory that the program holds open for as long as it uses it, and the path by which reports name
/// it. What is made, read, listed or removed in it goes through the descriptor, so that a rename, a link or
/// a mount that someone makes along the path later changes nothing for the program.
struct HeldDirectory {
    File handle;
    std::string path;

    /// The path by which reports name an entry of the directory.
    std::string pathOf(std::string_view name) const;
};

/// What the search for a directory came to: the directory, or why there is none, in words for the user that
/// name the path that failed.
struct DirectoryChoice {
    std::optional<HeldDirectory> place;
    std::string failure;
};

/// The directory to which the path leads now, if the user can make files in it. The path is the host's, and
/// a trailing slash is dropped.
DirectoryChoice holdDirectory(const std::string& directory);

/// Removes the regular files of the user's own whose names match the wildcard (see matchesWildcard). A link,
/// a directory and another user's file stay, whatever their names.
void removeOwnFiles(const File& directory, std::string_view wildcard);

/// A directory under the system's temporary directory ($TMPDIR, else /tmp), made if need be, that is the
/// user's own and neither a symbolic link nor a mount point, in which the user can make files. What the
/// program makes there is the user's alone; a file system that keeps no modes may show other bits all the
/// same. One that the user has already serves first, so that all copies of the user choose the same.
/// Otherwise it gets the first of ten names that can be foreseen, and when others hold them all, one that
/// cannot be guessed.
DirectoryChoice privateTemporaryDirectory();

/// The file whose locks count the copies of the program that use the directory: one in a private directory
/// of the user's inside it, chosen as privateTemporaryDirectory() chooses, so that every copy of the user
/// that uses the directory finds it, whatever its environment and the directory's mode. Nothing when there
/// can be none.
std::optional<std::string> copyCounter(const std::string& directory);

enum class InstanceCount { Unknown = 0, Alone = 1, Several = 2 };

struct CopyCount {
    InstanceCount count = InstanceCount::Unknown;
    std::string failure; ///< When the count is unknown: the directory or file that failed, and why.
};

/// Counts this process among the copies of the program that use the directory, until it ends. Call it before
/// making any file there. If there is no other copy, `whileAlone` runs, and copies that start meanwhile wait
/// for it: it can remove stale files without ever meeting a live one. Only copies of the same user take part.
/// Copies that start together may choose different private directories; each looks at the counters in all of
/// them, so they still count each other. The count is unknown when a counter cannot be made, opened or
/// locked for any reason but its absence, is not a file of the user's own, or is held by a copy that does not
/// let go.
CopyCount countInstances(const HeldDirectory& directory, const std::function<void()>& whileAlone);
