/// A text file that the user asked for, written in batches.
#pragma once

#include "platform/files.h"

#include <string>

class TextOutput {
public:
    /// With a file that could not be opened, every write fails.
    explicit TextOutput(File target);

    bool isOpen() const { return static_cast<bool>(file); }
    /// False once a write has failed.
    bool isGood() const { return good; }
    size_t bytesPut() const { return total; }

    void put(std::string_view text);
    /// Whether all that was put has been written.
    bool flush();
    /// False when the system reports that written data were lost.
    bool close() { return file.close(); }

private:
    File file;
    std::string batch;
    size_t total = 0;
    bool good;
};
