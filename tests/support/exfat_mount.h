/// A file system whose inode numbers do not last: exFAT through FUSE, which numbers a file only while the
/// kernel keeps it in its caches.
#pragma once

#include "tests/support/scratch_directory.h"

#include <optional>
#include <string>
#include <sys/types.h>

/// An exFAT file system on a loop device in the scratch directory, mounted through FUSE with the options. It
/// keeps no modes: every entry shows those that the options give, whoever made it and whatever was asked.
class ExfatMount {
public:
    ExfatMount(const ScratchDirectory& scratch, const std::string& options);
    /// Whatever still holds a file there, neither the mount nor the loop device outlives the object.
    ~ExfatMount();
    ExfatMount(const ExfatMount&) = delete;
    ExfatMount& operator=(const ExfatMount&) = delete;

    std::optional<std::string> whyNot; ///< Why there is no mount, for a test to skip.
    const std::string point;
    pid_t daemon = -1; ///< The process that serves the mount.

private:
    bool isMounted() const;

    std::string device;
};

/// Makes the kernel drop the inodes and directory entries that nothing holds, as memory pressure would; this
/// takes root. False when it cannot.
bool dropInodeCaches();
