#pragma once

#include <string>
#include <string_view>
#include <vector>

/// A fresh directory that goes, with all that is in it, when the test ends. Names are relative to it.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return root; }
    std::string path(std::string_view name) const { return root + '/' + std::string(name); }

    /// Makes the file, and the directories above it, and gives its full path.
    std::string write(std::string_view name, std::string_view content) const;
    /// Empty when there is no such file. A full path will do as well.
    std::string read(std::string_view name) const;
    /// The entries of the directory or of one inside it, sorted.
    std::vector<std::string> names(std::string_view directory = "") const;

private:
    std::string root;
};
