#include "platform/directory_parts.h"

#include "platform/clock.h"

#include <cerrno>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace directories;

/// How long a copy waits for one that clears the directory and shows no sign of work; and how often the
/// one that clears shows that it still works.
constexpr Milliseconds lockPatience{5000};
constexpr Milliseconds beatInterval{1000};
constexpr int lockPollMilliseconds = 5;
constexpr const char* counterName = "quorvel-copies";
/// How often a counting place is chosen again when it goes before its counter is made.
constexpr int placeAttempts = 3;

/// The counter of a counting place, made there if `make` and need be, for the user alone.
Entry openCounter(const HeldDirectory& place, bool make)
{
    const std::string path = place.pathOf(counterName);
    if (make) {
        const OwnerOnlyCreation ownerOnly;
        constexpr int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        if (File made(openat(place.handle.descriptor(), counterName, flags, counterKind.mode)); made)
            return {Found::Own, std::move(made), {}};
        if (errno != EEXIST)
            return {errno == ENOENT ? Found::Missing : Found::Failed,
                    {},
                    described(path, "cannot be made", errno)};
    }
    return openOwn(place.handle, counterName, path, counterKind);
}

/// The counting place of the copies that use the directory, and its counter, made if need be. Whoever may
/// remove names in the directory may take the place away before the counter is in it; then another serves.
std::optional<std::pair<HeldDirectory, File>> ownCounter(const HeldDirectory& given, std::string& failure)
{
    for (int attempt = 0; attempt < placeAttempts; ++attempt) {
        failure.clear();
        std::optional<HeldDirectory> place = privateDirectoryIn(given, countingStem(), failure);
        if (!place)
            return std::nullopt;
        Entry counter = openCounter(*place, true);
        if (counter.found == Found::Own)
            return std::pair(std::move(*place), std::move(counter.file));
        failure = std::move(counter.failure);
        if (counter.found != Found::Missing)
            return std::nullopt;
    }
    return std::nullopt;
}

struct Counter {
    File file;
    std::string path;
};

enum class Take { Taken, Held, Failed };

/// Held when another copy has a lock on the counter; Failed, with the reason in errno, when the lock cannot
/// be had at all.
Take takeExclusively(const File& counter)
{
    if (flock(counter.descriptor(), LOCK_EX | LOCK_NB) == 0)
        return Take::Taken;
    return errno == EWOULDBLOCK ? Take::Held : Take::Failed;
}

using Stamp = std::pair<time_t, long>;

/// When the counter last changed, which a copy that clears the directory makes it do as it works; nothing
/// when that cannot be told.
std::optional<Stamp> lastChange(const File& counter)
{
    struct stat status;
    if (fstat(counter.descriptor(), &status) != 0)
        return std::nullopt;
    return Stamp{status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

/// Waits for a copy that is clearing the directory for as long as it shows, at least once until the end and
/// then once in every patience's span, that it still works: one that has stopped keeps no one for ever,
/// while one that lists a vast directory that others have filled is not taken for stopped. The end moves on
/// with the waiting.
Take lockShared(const File& counter, Instant& end)
{
    std::optional<Stamp> seen = lastChange(counter);
    while (flock(counter.descriptor(), LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return Take::Failed;
        if (now() >= end) {
            const std::optional<Stamp> changed = lastChange(counter);
            if (!changed || changed == seen)
                return Take::Held;
            seen = changed;
            end = now() + lockPatience;
        }
        poll(nullptr, 0, lockPollMilliseconds);
    }
    return Take::Taken;
}

CopyCount unknown(std::string failure)
{
    return {InstanceCount::Unknown, std::move(failure)};
}

std::string lockFailure(const std::string& path, Take take)
{
    if (take == Take::Failed)
        return described(path, "cannot be locked", errno);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(lockPatience).count();
    return path + " is still locked by another copy, which has shown no sign of removing stale files for " +
           std::to_string(seconds) + " seconds";
}

} // namespace

std::optional<std::string> copyCounter(const std::string& directory)
{
    std::string failure;
    const std::optional<HeldDirectory> given = openGiven(directory, failure);
    const std::optional<HeldDirectory> place =
        given ? privateDirectoryIn(*given, countingStem(), failure) : std::nullopt;
    return place ? std::optional(place->pathOf(counterName)) : std::nullopt;
}

// Every copy holds a shared lock on its counter. Another copy may slip in while the exclusive lock turns into
// a shared one, but this one has no files to lose yet.
//
// A copy looks for the other counters only after it has made its own and tried its lock. So of two copies
// that start together, the later to look finds the other's counter, and either cannot take it or waits on it
// while the other clears the directory.
CopyCount countInstances(const HeldDirectory& directory, const std::function<void()>& whileAlone)
{
    static File own;
    std::string failure;
    std::optional<std::pair<HeldDirectory, File>> counting = ownCounter(directory, failure);
    if (!counting)
        return unknown(std::move(failure));
    const HeldDirectory* const place = &counting->first;
    own = std::move(counting->second);
    const std::string ownPath = place->pathOf(counterName);
    Take take = takeExclusively(own);
    if (take == Take::Failed)
        return unknown(lockFailure(ownPath, take));
    // Copies that start meanwhile wait on this counter while this one lists and clears.
    std::optional<ListingProgress> working;
    if (take == Take::Taken)
        working.emplace([nextBeat = now()]() mutable {
            if (now() < nextBeat)
                return;
            futimens(own.descriptor(), nullptr);
            nextBeat = now() + beatInterval;
        });

    std::vector<Counter> others;
    const std::optional<FileIdentity> ownPlace = place->handle.identity();
    const auto collect = [&](HeldDirectory&& other) {
        if (other.handle.identity() == ownPlace)
            return true;
        Entry entry = openCounter(other, false);
        if (entry.found == Found::Own)
            others.push_back({std::move(entry.file), other.pathOf(counterName)});
        else if (entry.found != Found::Missing)
            failure = std::move(entry.failure);
        return failure.empty();
    };
    if (!visitOwnDirectories(directory, countingStem(), collect, failure))
        return unknown(std::move(failure));

    for (auto other = others.begin(); take == Take::Taken && other != others.end(); ++other)
        if (take = takeExclusively(other->file); take == Take::Failed)
            return unknown(lockFailure(other->path, take));
    const bool alone = take == Take::Taken;
    if (alone)
        whileAlone();
    for (const Counter& other : others)
        flock(other.file.descriptor(), LOCK_UN);
    working.reset();
    // Another counter is locked only as long as it takes a copy that is clearing the directory to finish.
    Instant end = now() + lockPatience;
    if (const Take shared = lockShared(own, end); shared != Take::Taken)
        return unknown(lockFailure(ownPath, shared));
    for (const Counter& other : others)
        if (const Take shared = lockShared(other.file, end); shared != Take::Taken)
            return unknown(lockFailure(other.path, shared));
    return {alone ? InstanceCount::Alone : InstanceCount::Several, {}};
}
