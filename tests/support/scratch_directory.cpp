/*
 * Makes a directory with a unique name under the system's temporary one, serves files in it, and
 * deletes the whole tree at the end.
 */
#include "tests/support/scratch_directory.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() : root(fs::temp_directory_path() / "quorvel-test-XXXXXX")
{
    // mkdtemp writes the final name over the X's, so that `root` is the real path from here on.
    if (!mkdtemp(root.data()))
        std::abort();
}

ScratchDirectory::~ScratchDirectory()
{
    // With an error code remove_all reports a failure there and does not throw out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::string ScratchDirectory::write(std::string_view name, std::string_view content) const
{
    const fs::path file = path(name);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::string ScratchDirectory::read(std::string_view name) const
{
    std::ostringstream content;
    // The / operator lets a full path replace `root`; path() would join the two.
    content << std::ifstream(fs::path(root) / name, std::ios::binary).rdbuf();
    return content.str();
}

std::vector<std::string> ScratchDirectory::names(std::string_view directory) const
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(path(directory)))
        found.push_back(entry.path().filename());
    // The iterator gives the entries in no particular order.
    std::sort(found.begin(), found.end());
    return found;
}
