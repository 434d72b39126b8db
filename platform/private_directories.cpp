#include "platform/directory_parts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace directories;

/// Other users can take a name in a shared directory first, so there is more than one to try.
constexpr int privateNamesToTry = 10;
/// The part of a name that cannot be guessed, and how often another is drawn when one is taken.
constexpr size_t randomLength = 6;
constexpr int randomNamesToTry = 100;
constexpr std::string_view randomCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

/// What the names of the user's private directories begin with: those that serve as temporary directories,
/// and those in which copies count each other. They differ, so that a copy that keeps its files in the
/// first kind never counts with a copy of another temporary directory.
std::string temporaryStem()
{
    return "quorvel-" + std::to_string(geteuid());
}

/// The names that can be foreseen, in the order in which they are tried.
std::vector<std::string> foreseenNames(const std::string& stem)
{
    std::vector<std::string> names;
    for (int attempt = 0; attempt < privateNamesToTry; ++attempt)
        names.push_back(attempt == 0 ? stem : stem + '-' + std::to_string(attempt));
    return names;
}

bool hasUnguessableShape(std::string_view name, std::string_view stem)
{
    return name.size() == stem.size() + 1 + randomLength && name.starts_with(stem) &&
           name[stem.size()] == '-';
}

/// The names in the parent that have the shape of one that cannot be guessed and that the kernel already
/// knows as directories of the user's own, in their order. Each is looked at as it is listed, so that no
/// number of names that others make there takes memory. A directory that the user may not list shows none,
/// which is no failure.
bool ownUnguessableNames(const HeldDirectory& parent, const std::string& stem,
                         std::vector<std::string>& names, std::string& failure)
{
    struct statx parentStatus;
    if (!lookUp(parent.handle, "", parentStatus)) {
        failure = described(parent.path, "cannot be examined", errno);
        return false;
    }
    const auto note = [&](const File& listing, const char* name, unsigned char type) {
        struct statx status;
        if (hasUnguessableShape(name, stem) && mayBeOfType(type, S_IFDIR) && lookUp(listing, name, status) &&
            S_ISDIR(status.stx_mode) && status.stx_uid == geteuid() && !isMountedOn(status, parentStatus))
            names.emplace_back(name);
    };
    if (!visitNames(parent.handle, note) && errno != EACCES) {
        failure = described(parent.path, "cannot be listed", errno);
        return false;
    }
    std::ranges::sort(names);
    return true;
}

} // namespace

namespace directories {

std::string countingStem()
{
    return "quorvel-copies-" + std::to_string(geteuid());
}

bool visitOwnDirectories(const HeldDirectory& parent, const std::string& stem,
                         const std::function<bool(HeldDirectory&&)>& visit, std::string& failure)
{
    const auto look = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const std::string path = parent.pathOf(name);
            Entry entry = openOwn(parent.handle, name, path, directoryKind);
            if (entry.found == Found::Failed) {
                failure = std::move(entry.failure);
                return false;
            }
            if (entry.found == Found::Own && !visit({std::move(entry.file), path}))
                return false;
        }
        return true;
    };
    std::vector<std::string> unguessable;
    if (look(foreseenNames(stem)) && ownUnguessableNames(parent, stem, unguessable, failure))
        look(unguessable);
    return failure.empty();
}

} // namespace directories

namespace {

/// The directory of that name, made for the user alone, or taken when a copy of the user's made it a moment
/// ago. Nothing when the name is held by something else or the directory cannot hold files, and nothing
/// with the reason when no directory can be made at all.
std::optional<HeldDirectory> makeDirectory(const HeldDirectory& parent, const std::string& name,
                                           std::string& failure)
{
    const std::string path = parent.pathOf(name);
    const int made = [&] {
        const OwnerOnlyCreation ownerOnly;
        return mkdirat(parent.handle.descriptor(), name.c_str(), directoryKind.mode);
    }();
    if (made != 0 && errno != EEXIST) {
        failure = described(path, "cannot be made", errno);
        return std::nullopt;
    }
    Entry entry = openOwn(parent.handle, name, path, directoryKind);
    if (made == 0 && entry.found == Found::OthersOwn) {
        // Made a moment ago, so the file system shows another owner, as one that keeps none may: no other
        // name would do better.
        unlinkat(parent.handle.descriptor(), name.c_str(), AT_REMOVEDIR);
        entry = {Found::Failed, {}, entry.failure + " as soon as it is made"};
    }
    if (entry.found == Found::Failed)
        failure = std::move(entry.failure);
    if (entry.found != Found::Own || !canMakeFilesIn(entry.file))
        return std::nullopt;
    return HeldDirectory{std::move(entry.file), path};
}

std::string randomName(const std::string& stem)
{
    std::array<unsigned char, randomLength> bytes{};
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::ranges::generate(bytes, [] { return static_cast<unsigned char>(std::rand()); });
    std::string name = stem + '-';
    for (const unsigned char byte : bytes)
        name += randomCharacters[byte % randomCharacters.size()];
    return name;
}

/// The first of ten names that no one else holds, else one that cannot be guessed.
std::optional<HeldDirectory> makePrivateDirectoryIn(const HeldDirectory& parent, const std::string& stem,
                                                    std::string& failure)
{
    for (const std::string& name : foreseenNames(stem))
        if (std::optional<HeldDirectory> made = makeDirectory(parent, name, failure);
            made || !failure.empty())
            return made;
    // Others hold all those names.
    for (int attempt = 0; attempt < randomNamesToTry; ++attempt)
        if (std::optional<HeldDirectory> made = makeDirectory(parent, randomName(stem), failure);
            made || !failure.empty())
            return made;
    failure = parent.path + " has no name left for a private directory of the user's";
    return std::nullopt;
}

} // namespace

namespace directories {

std::optional<HeldDirectory> privateDirectoryIn(const HeldDirectory& parent, const std::string& stem,
                                                std::string& failure)
{
    std::optional<HeldDirectory> chosen;
    const auto choose = [&](HeldDirectory&& found) {
        if (canMakeFilesIn(found.handle))
            chosen = std::move(found);
        return !chosen;
    };
    if (!visitOwnDirectories(parent, stem, choose, failure))
        return std::nullopt;
    return chosen ? std::move(chosen) : makePrivateDirectoryIn(parent, stem, failure);
}

} // namespace directories

DirectoryChoice privateTemporaryDirectory()
{
    const std::optional<std::string> variable = directoryFromEnvironment("TMPDIR");
    std::optional<HeldDirectory> parent = variable ? holdDirectory(*variable).place : std::nullopt;
    std::string failure;
    if (!parent)
        parent = openNamed("/tmp", failure);
    std::optional<HeldDirectory> chosen =
        parent ? privateDirectoryIn(*parent, temporaryStem(), failure) : std::nullopt;
    return {std::move(chosen), std::move(failure)};
}
