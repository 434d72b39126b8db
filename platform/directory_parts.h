/// What the files behind platform/directories.h share, and no one else uses: following a named path, the
/// entries of the user's own in a directory that others may write to, private directories, and the counting
/// of copies.
#pragma once

#include "platform/directories.h"
#include "platform/files.h"

#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace directories {

/// The path without the slashes at its end, but "/" for the root.
std::string withoutLastSlash(std::string path);

/// The directory that a variable names; "/" and "//" are the root. A relative one is ignored, as the XDG
/// conventions ask.
std::optional<std::string> directoryFromEnvironment(const char* variable);

// Following a named path.

/// A directory that the user or the system names, whose path may hold links. It is opened only to reach
/// its entries, so that one that others may write to but not list serves too.
std::optional<HeldDirectory> openNamed(const std::string& path, std::string& failure);

/// The directory that the program was given, for its entries alone.
std::optional<HeldDirectory> openGiven(const std::string& directory, std::string& failure);

// The entries of the user's own.

std::string described(const std::string& path, std::string_view what, int error);

/// What the program keeps in a place of its own: its type, its mode, and how it is opened.
struct Kind {
    mode_t type;
    mode_t mode;
    int flags;
    bool readingWillDo; ///< When writing is refused, as on a file system that has become read-only.
};

constexpr Kind directoryKind{S_IFDIR, S_IRWXU, O_RDONLY | O_DIRECTORY, false};

/// An exclusive lock needs a counter open for writing on some network file systems; elsewhere reading serves.
constexpr Kind counterKind{S_IFREG, S_IRUSR | S_IWUSR, O_RDWR, true};

/// OthersOwn is of the kind that the program keeps there, but shows another owner.
enum class Found { Own, Missing, NotOwn, OthersOwn, Failed };

/// What looking for an entry of the user's own came to, with the reason when it is not Own.
struct Entry {
    Found found = Found::Failed;
    File file;
    std::string failure;
};

/// Whether another file system is mounted on the directory: whoever mounted it decides what it shows, its
/// owner too. Other users can mount only file systems of their own, each with a device of its own; a file's
/// device would not tell, since a file of an overlay shows that of the layer that holds it.
bool isMountedOn(const struct statx& entry, const struct statx& parent);

/// The entry of the parent, opened without following a link if it is the user's own and of that kind. It is
/// looked at before it is opened, so that nothing else is ever opened; one that cannot be looked at, or that
/// something is mounted on, is not the user's. It gets the kind's mode, which only a file system that keeps
/// no modes can refuse: only the owner can change modes, so bits that remain are the file system's doing.
/// One that lacks the owner's permissions is mended first.
Entry openOwn(const File& parent, const std::string& name, const std::string& path, const Kind& kind);

/// Whether the user can make files in the directory; the reason is in errno when not.
bool canMakeFilesIn(const File& directory);

/// Visits the names in the directory, which are read into a buffer of its own: at the start the heap may be
/// too small for the C library's. The visitor is given the listing's descriptor, from which the entry can be
/// reached, and the type that the listing tells (DT_DIR, DT_REG, ...), DT_UNKNOWN where the file system
/// does not tell. False, with the reason in errno, when the directory cannot be listed.
bool visitNames(const File& directory,
                const std::function<void(const File& listing, const char* name, unsigned char type)>& visit);

/// While one lives, every listing by visitNames() calls `progress` after each piece that it reads, so that a
/// copy that keeps others waiting while it lists a large directory can show them that it still works.
class ListingProgress {
public:
    explicit ListingProgress(std::function<void()> progress);
    ~ListingProgress();
    ListingProgress(const ListingProgress&) = delete;
    ListingProgress& operator=(const ListingProgress&) = delete;

    static void report();

private:
    std::function<void()> outer;
};

/// Whether an entry of the type that a listing tells may be of that type (S_IFDIR, S_IFREG, ...): only then
/// is it worth looking at.
bool mayBeOfType(unsigned char listed, mode_t type);

// Private directories.

/// What the names of the directories in which copies of the user's count each other begin with.
std::string countingStem();

/// Visits the directories of the user's own in the parent whose names have the stem: those with a name that
/// can be foreseen, in their order, then those with one that cannot be guessed, in the order of their
/// names, until `visit` says to stop. False, with the reason, when an entry could not be looked at for any
/// reason but its absence.
bool visitOwnDirectories(const HeldDirectory& parent, const std::string& stem,
                         const std::function<bool(HeldDirectory&&)>& visit, std::string& failure);

/// One that a copy made before serves first, if files can still be made in it, so that every copy of the
/// user meets in it, whichever names others have taken or given up since.
std::optional<HeldDirectory> privateDirectoryIn(const HeldDirectory& parent, const std::string& stem,
                                                std::string& failure);

} // namespace directories
