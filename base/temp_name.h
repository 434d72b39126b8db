/// Temporary files: "QVLxxxxx.$$$" in the temporary directory. Those that still have an owner are removed at
/// any exit, a fatal stop and SIGTERM included.
#pragma once

#include "base/settings.h"
#include "platform/files.h"

/// Owns a name that is unique in its directory, and removes the file of that name when it goes.
class TTempName {
public:
    /// Makes no file. Without a directory that exists this is a fatal stop.
    explicit TTempName(const TextSetting& directory = tempdir);
    ~TTempName();
    TTempName(const TTempName&) = delete;
    TTempName& operator=(const TTempName&) = delete;

    const std::string& name() const { return path; }

    /// Creates the file, exclusively and for the user alone, open for reading and writing. The owner reports
    /// a failure.
    File create() const;

    /// Removes the file now, or reports why not.
    void removeFile() const;

private:
    static void removeAll();

    std::string path;
    TTempName* older = nullptr;
};

/// Removes what an earlier run left in the directory. Only for a copy of the program that is alone there.
void removeStaleTemporaryFiles(const std::string& directory);
