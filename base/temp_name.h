/// Temporary files: "QVLxxxxx.$$$" in the temporary directory. Those that still have an owner are removed at
/// any exit, a fatal stop and SIGTERM included.
#pragma once

#include "base/settings.h"
#include "platform/directories.h"
#include "platform/files.h"

#include <cstdint>
#include <memory>

/// Makes the directory the temporary directory of the rest of the run, under its path: the temporary names
/// that are made in the directory of that path from now on are made, read and removed through it alone,
/// wherever someone moves it or whatever they put under its path.
void holdTemporaryDirectory(HeldDirectory directory);

/// Owns a name that is unique in its directory, and removes the file of that name when it goes, if the file
/// is still the user's own. The directory is held from the name's making to its end: the one that
/// holdTemporaryDirectory() holds, or else the one to which the path led when the first name was made there.
class TTempName {
public:
    /// Makes no file. Without a directory that exists this is a fatal stop.
    explicit TTempName(const TextSetting& directory = tempdir);
    ~TTempName();
    TTempName(const TTempName&) = delete;
    TTempName& operator=(const TTempName&) = delete;

    const std::string& name() const { return path; }

    /// Creates the file, exclusively and for the user alone, open for reading and writing, under another
    /// unused name if someone has taken this one meanwhile. The owner reads it again through that descriptor
    /// alone: in a shared directory others may put a file or a link under the name, and anyone who may write
    /// there can move another file onto it. When the directory has gone, or the user may no longer make files
    /// in it, this is the fatal stop of a name that cannot be made; the owner reports any other failure.
    File create();

    /// Removes the file now, or reports why not.
    void removeFile() const;

private:
    static void removeAll();

    std::shared_ptr<const HeldDirectory> place;
    std::string fileName;
    std::string path;
    bool created = false;
    TTempName* older = nullptr;
};

/// Removes what an earlier run of the user's left in the directory: the user's own regular files with a
/// temporary name, and nothing of anyone else's. Only for a copy of the program that is alone there.
void removeStaleTemporaryFiles(const HeldDirectory& directory);

/// Free bytes on the disk of the held temporary directory; 0 when none is held or that cannot be told.
uint64_t freeTemporarySpace();
