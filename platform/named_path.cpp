#include "platform/directory_parts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

/// As many links as the kernel follows in one path.
constexpr int linksToFollow = 40;

/// Whether the kernel's protection of links would not follow the link from the directory that holds it:
/// one in a directory that everyone may write to and that has the sticky bit, which belongs neither to the
/// user nor to the directory's owner. A named directory that is gone, as those in /tmp are after a restart,
/// could be such a link to any directory of the user's, whose files the start would then clear.
bool isPlantedLink(const struct statx& link, const struct statx& directory)
{
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    return (directory.stx_mode & shared) == shared && link.stx_uid != geteuid() &&
           link.stx_uid != directory.stx_uid;
}

/// The directory that the path leads to from `from`, found one step at a time: each link is looked at where
/// it lies, and then followed from what was looked at, so that no one can swap it meanwhile. A closed File,
/// with the reason in errno, when a step fails; `planted` tells whether a planted link was the reason.
File walk(File from, std::string_view path, int& links, bool& planted)
{
    File at = path.starts_with('/') ? File(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)) : std::move(from);
    for (std::string_view rest = path; at && !rest.empty();) {
        const std::string step(rest.substr(0, rest.find('/')));
        rest.remove_prefix(std::min(rest.size(), step.size() + 1));
        if (step.empty() || step == ".")
            continue;
        File next(openat(at.descriptor(), step.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct statx status, holder;
        if (!next || !lookUp(next, "", status))
            return File();
        if (!S_ISLNK(status.stx_mode)) {
            if (!S_ISDIR(status.stx_mode)) {
                errno = ENOTDIR;
                return File();
            }
            at = std::move(next);
            continue;
        }
        if (++links > linksToFollow) {
            errno = ELOOP;
            return File();
        }
        if (!lookUp(at, "", holder))
            return File();
        if (isPlantedLink(status, holder)) {
            planted = true;
            errno = EACCES;
            return File();
        }
        std::array<char, PATH_MAX> target;
        const ssize_t length = readlinkat(next.descriptor(), "", target.data(), target.size());
        if (length < 0 || length == std::ssize(target)) {
            errno = length < 0 ? errno : ENAMETOOLONG;
            return File();
        }
        at = walk(std::move(at), {target.data(), static_cast<size_t>(length)}, links, planted);
    }
    return at;
}

} // namespace

namespace directories {

std::optional<HeldDirectory> openNamed(const std::string& path, std::string& failure)
{
    int links = 0;
    bool planted = false;
    File directory = walk(File(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)), path, links, planted);
    if (!directory) {
        failure = planted ? path + " leads through another user's link in a directory that everyone shares"
                          : described(path, "cannot be opened", errno);
        return std::nullopt;
    }
    return HeldDirectory{std::move(directory), path};
}

std::optional<HeldDirectory> openGiven(const std::string& directory, std::string& failure)
{
    return openNamed(withoutLastSlash(hostPath(directory)), failure);
}

} // namespace directories
