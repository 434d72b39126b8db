#include "platform/directories.h"

#include "base/memory.h"
#include "base/text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tests/platform/heap_watch.h"
#include "tests/support/child_process.h"
#include "tests/support/exfat_mount.h"
#include "tests/support/scratch_directory.h"

#include <gmock/gmock.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sstream>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

mode_t modeOf(const std::string& path)
{
    struct stat status = {};
    lstat(path.c_str(), &status);
    return status.st_mode & ALLPERMS;
}

/// The count in words, which a child process can hand back.
std::string countIn(
    const HeldDirectory& directory, const std::function<void()>& whileAlone = [] {})
{
    const CopyCount copies = countInstances(directory, whileAlone);
    switch (copies.count) {
    case InstanceCount::Alone:
        return "alone";
    case InstanceCount::Several:
        return "several";
    default:
        return "unknown: " + copies.failure;
    }
}

std::string countIn(
    const std::string& directory, const std::function<void()>& whileAlone = [] {})
{
    const DirectoryChoice held = holdDirectory(directory);
    return held.place ? countIn(*held.place, whileAlone) : "unknown: " + held.failure;
}

/// The path of the private temporary directory that a start would choose now.
std::optional<std::string> privatePath()
{
    const DirectoryChoice choice = privateTemporaryDirectory();
    return choice.place ? std::optional(choice.place->path) : std::nullopt;
}

/// The name of the user's first counting directory.
std::string countingStem()
{
    return "quorvel-copies-" + std::to_string(geteuid());
}

/// Whether someone holds a lock on the file that keeps this one from taking the other kind.
bool isLocked(const std::string& path, int lock)
{
    const File probe(open(path.c_str(), O_RDONLY));
    return flock(probe.descriptor(), (lock == LOCK_EX ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0;
}

/// A counter of a copy that runs: the counting directory is made if need be.
File runningCopyIn(const std::string& place)
{
    mkdir(place.c_str(), S_IRWXU);
    File counter(open((place + "/quorvel-copies").c_str(), O_RDWR | O_CREAT, S_IRUSR | S_IWUSR));
    flock(counter.descriptor(), LOCK_SH);
    return counter;
}

TEST(Directories, AListingDescribesLinksByTheirTargets)
{
    const ScratchDirectory scratch;
    scratch.write(".hidden", "four");
    scratch.write("folder/inner", "");
    ASSERT_EQ(symlink("folder", scratch.path("link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", scratch.path("dangling").c_str()), 0);

    std::vector<std::string> seen;
    const auto note = [&](const DirectoryEntry& entry) {
        seen.push_back(std::string(entry.name) +
                       (entry.isDirectory ? "/" : ' ' + std::to_string(entry.size)));
    };
    EXPECT_TRUE(listDirectory(scratch.path(), note));
    EXPECT_THAT(seen, testing::UnorderedElementsAre(".hidden 4", "folder/", "link/", "dangling 0"));
    EXPECT_FALSE(listDirectory(scratch.path(".hidden"), note));
}

TEST(Directories, TheConfigurationDirectoryFollowsTheXdgConventions)
{
    setenv("HOME", "/home/ann/", true);
    setenv("XDG_CONFIG_HOME", "/settings", true);
    EXPECT_EQ(userConfigDirectory(), "/settings/quorvel");
    setenv("XDG_CONFIG_HOME", "relative", true);
    EXPECT_EQ(userConfigDirectory(), "/home/ann/.config/quorvel");
    setenv("HOME", "//", true);
    EXPECT_EQ(userConfigDirectory(), "/.config/quorvel");
    unsetenv("HOME");
    EXPECT_EQ(userConfigDirectory(), std::nullopt);
}

TEST(Directories, ThePrivateDirectoryIsTheUsersOwnAndNeverALink)
{
    const ScratchDirectory scratch;
    setenv("TMPDIR", scratch.path().c_str(), true);
    const std::string first = privatePath().value();
    EXPECT_THAT(first, StartsWith(scratch.path("")));
    EXPECT_EQ(privatePath(), first);

    // Only the user can have opened it to others. It is closed again, and serves.
    chmod(first.c_str(), ACCESSPERMS);
    EXPECT_EQ(privatePath(), first);
    EXPECT_EQ(modeOf(first), S_IRWXU);

    ASSERT_TRUE(renameFile(first, scratch.path("elsewhere")));
    ASSERT_EQ(symlink("elsewhere", first.c_str()), 0);
    EXPECT_THAT(privatePath().value(), testing::Not(testing::AnyOf(first, scratch.path("elsewhere"))));
}

TEST(Directories, ATmpdirOfTheRootNamesTheRootAndNeverTheWorkingDirectory)
{
    if (const std::optional<std::string> why = whyNoOtherUser())
        GTEST_SKIP() << "a root of the test's own takes root";
    const ScratchDirectory scratch;
    chmod(scratch.path().c_str(), S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
    for (const char* name : {"tmp", "work"}) {
        mkdir(scratch.path(name).c_str(), 0);
        chmod(scratch.path(name).c_str(), S_ISVTX | ACCESSPERMS);
    }
    // Where the user cannot make a directory in the root, /tmp serves, as for any TMPDIR.
    const std::pair<std::optional<uid_t>, std::string> users[] = {
        {std::nullopt, "/quorvel-0"}, {otherUser, "/tmp/quorvel-" + std::to_string(otherUser)}};
    for (const char* variable : {"/", "//"})
        for (const auto& [user, expected] : users) {
            const std::string chosen = inChildProcess([&] {
                if (chroot(scratch.path().c_str()) != 0 || chdir("/work") != 0)
                    return std::string("no root of its own");
                setenv("TMPDIR", variable, true);
                return inChildProcess([] { return privatePath().value_or("none"); }, user);
            });
            EXPECT_EQ(chosen, expected) << variable;
            EXPECT_TRUE(isDirectory(scratch.path(expected.substr(1)))) << variable;
            EXPECT_THAT(scratch.names("work"), testing::IsEmpty()) << variable;
        }
}

TEST(Directories, EveryCopyOfTheUserFindsTheCounterWhateverItsTmpdirAndTheDirectorysMode)
{
    const ScratchDirectory scratch;
    const std::string used = scratch.path("used");
    mkdir(used.c_str(), S_IRWXU);
    mkdir(scratch.path("elsewhere").c_str(), S_IRWXU);
    const std::string counter = used + '/' + countingStem() + "/quorvel-copies";
    constexpr mode_t closed = S_IRWXU | S_IRGRP | S_IXGRP, shared = S_ISVTX | ACCESSPERMS;
    for (const mode_t mode : {closed, shared, closed})
        for (const std::string& tmpdir :
             {scratch.path(), scratch.path("elsewhere"), std::string("/nowhere")}) {
            chmod(used.c_str(), mode);
            setenv("TMPDIR", tmpdir.c_str(), true);
            EXPECT_EQ(copyCounter(used), counter) << mode << ' ' << tmpdir;
        }
    EXPECT_THAT(scratch.names(), testing::ElementsAre("elsewhere", "used"));
    EXPECT_THAT(scratch.names("elsewhere"), testing::IsEmpty());

    // A copy that started before the mode changed is still counted.
    const File running = runningCopyIn(used + '/' + countingStem());
    chmod(used.c_str(), shared);
    int clearings = 0;
    EXPECT_EQ(countIn(used, [&] { ++clearings; }), "several");
    EXPECT_EQ(clearings, 0);
}

TEST(Directories, OnlyACopyThatIsAloneClearsTheDirectoryAndNoneJoinsMeanwhile)
{
    const ScratchDirectory scratch;
    mkdir(scratch.path("used").c_str(), S_IRWXU);
    const std::string counter = copyCounter(scratch.path("used")).value();

    std::optional<File> other;
    const auto otherGets = [&](int lock) {
        other.emplace(open(counter.c_str(), O_RDONLY));
        return flock(other->descriptor(), lock | LOCK_NB) == 0;
    };
    int clearings = 0;
    const auto clear = [&] {
        ++clearings;
        EXPECT_FALSE(otherGets(LOCK_SH));
    };

    EXPECT_EQ(countIn(scratch.path("used"), clear), "alone");
    struct stat status;
    ASSERT_EQ(lstat(counter.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode, S_IFREG | S_IRUSR | S_IWUSR);
    EXPECT_FALSE(otherGets(LOCK_EX));
    EXPECT_TRUE(otherGets(LOCK_SH));
    EXPECT_EQ(countIn(scratch.path("used/"), clear), "several");
    EXPECT_EQ(clearings, 1);
    EXPECT_EQ(countIn(scratch.path("missing")),
              "unknown: " + scratch.path("missing") + " cannot be opened: No such file or directory");
}

TEST(Directories, ACounterThatIsNotAFileOfTheUsersOwnMakesTheCountUnknownAndSaysWhy)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* said;
    } cases[] = {
        {"link", [](const std::string& path) { symlink("/dev/null", path.c_str()); }, "is a symbolic link"},
        {"pipe", [](const std::string& path) { mkfifo(path.c_str(), S_IRUSR | S_IWUSR); },
         "is not a regular file"},
        {"directory", [](const std::string& path) { mkdir(path.c_str(), S_IRWXU); }, "is not a regular file"},
    };
    for (const auto& [name, make, said] : cases)
        for (const std::string& place : {countingStem(), countingStem() + "-1"}) {
            const ScratchDirectory scratch;
            mkdir(scratch.path(countingStem()).c_str(), S_IRWXU);
            mkdir(scratch.path(place).c_str(), S_IRWXU);
            const std::string counter = scratch.path(place) + "/quorvel-copies";
            make(counter);
            EXPECT_EQ(countIn(scratch.path()), "unknown: " + counter + ' ' + said) << name << ' ' << place;
        }
}

TEST(Directories, ACopyWaitsForAnotherThatIsClearingTheDirectoryButNotForEver)
{
    for (const bool letsGo : {true, false}) {
        const ScratchDirectory scratch;
        // This copy counts in the first directory, the other one in the second.
        const std::string own = scratch.path(countingStem()) + "/quorvel-copies";
        mkdir(scratch.path(countingStem()).c_str(), S_IRWXU);
        const File clearing = runningCopyIn(scratch.path(countingStem() + "-1"));
        ASSERT_EQ(flock(clearing.descriptor(), LOCK_EX), 0);

        // Only a copy that waits holds a shared lock on its own counter.
        std::atomic<bool> released = false;
        std::thread other([&] {
            const auto waits = [&] { return isLocked(own, LOCK_SH) && !isLocked(own, LOCK_EX); };
            if (letsGo && eventually(waits)) {
                released = true;
                flock(clearing.descriptor(), LOCK_SH);
            }
        });
        const std::string counted = countIn(scratch.path());
        other.join();
        if (letsGo) {
            EXPECT_EQ(counted, "several");
            EXPECT_TRUE(released);
        } else {
            EXPECT_THAT(counted, StartsWith("unknown: " + scratch.path(countingStem() + "-1/quorvel-copies") +
                                            " is still locked by another copy"));
        }
    }
}

TEST(Directories, ACopyWaitsForAnotherThatClearsAVastDirectoryForAsLongAsItLists)
{
    const ScratchDirectory scratch;
    const std::string counter = scratch.path(countingStem()) + "/quorvel-copies";
    // Longer than a waiting copy's patience with one that shows no sign of work.
    constexpr Milliseconds clearing{7000};
    std::string first;
    std::thread clearer([&] {
        first = inChildProcess([&] {
            const HeldDirectory place = holdDirectory(scratch.path()).place.value();
            return countIn(place, [&] {
                for (const Instant end = now() + clearing; now() < end;)
                    removeOwnFiles(place.handle, "QV*.$$$");
            });
        });
    });
    ASSERT_TRUE(eventually([&] { return fileExists(counter) && isLocked(counter, LOCK_EX); }));
    EXPECT_EQ(countIn(scratch.path()), "several");
    clearer.join();
    EXPECT_EQ(first, "alone");
}

TEST(Directories, ACopyNeverCountsAloneBesideOneWhoseCounterItCannotOpen)
{
    const ScratchDirectory scratch;
    mkdir(scratch.path(countingStem()).c_str(), S_IRWXU);
    const File running = runningCopyIn(scratch.path(countingStem() + "-1"));

    // However few descriptors are left, from none to plenty.
    constexpr int plenty = 32;
    std::vector<std::string> counts;
    for (int spare = 0; spare <= plenty; ++spare)
        counts.push_back(inChildProcess([&] {
            const int firstFree = dup(STDIN_FILENO);
            close(firstFree);
            const rlimit limit{rlim_t(firstFree + spare), rlim_t(firstFree + spare)};
            setrlimit(RLIMIT_NOFILE, &limit);
            return countIn(scratch.path());
        }));
    EXPECT_THAT(counts, testing::Each(testing::Not(StartsWith("alone"))));
    EXPECT_THAT(counts, testing::Contains(HasSubstr("Too many open files")));
    EXPECT_EQ(counts.back(), "several");
}

TEST(Directories, ALockThatFailsRatherThanOneThatIsHeldMakesTheCountUnknown)
{
    const ScratchDirectory scratch;
    const std::string counted = inChildProcess([&] {
        // As on a file system that cannot lock.
        if (!refuseSystemCall(SYS_flock, ENOLCK))
            return std::string("no filter");
        return countIn(scratch.path());
    });
    EXPECT_EQ(counted, "unknown: " + scratch.path(countingStem()) +
                           "/quorvel-copies cannot be locked: " + std::strerror(ENOLCK));
}

TEST(Directories, AFileSystemThatBecameReadOnlyStillCountsButHoldsNoTemporaryFiles)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a mount namespace of the test's own takes root";
    const ScratchDirectory scratch;
    const std::string frozen = scratch.path(countingStem());
    const File running = runningCopyIn(frozen);
    const std::string stem = "quorvel-" + std::to_string(geteuid());
    mkdir(scratch.path("tmp").c_str(), S_IRWXU);
    mkdir(scratch.path("tmp/" + stem).c_str(), S_IRWXU);

    const std::string seen = inChildProcess([&] {
        const auto freeze = [](const std::string& path, const std::string& at) {
            return mount(path.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        };
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            !freeze(frozen, frozen))
            return std::string("no mount namespace");
        const std::string counted = countIn(scratch.path());
        // The scratch directory is out of reach from here on.
        if (!freeze(scratch.path("tmp"), "/tmp"))
            return std::string("no read-only /tmp");
        unsetenv("TMPDIR");
        const DirectoryChoice temporary = privateTemporaryDirectory();
        return counted + " | " + (temporary.place ? temporary.place->path : "none") + " | " +
               temporary.failure;
    });
    EXPECT_THAT(seen, StartsWith("several | none | /tmp/" + stem));
    EXPECT_THAT(seen, HasSubstr(std::strerror(EROFS)));
}

class FileSystemWithoutModes : public testing::TestWithParam<const char*> {};

TEST_P(FileSystemWithoutModes, ServesAsItIsAndGetsOneDirectoryOfEachKind)
{
    const ScratchDirectory scratch;
    const ExfatMount exfat(scratch, GetParam());
    if (exfat.whyNot)
        GTEST_SKIP() << *exfat.whyNot;
    setenv("TMPDIR", exfat.point.c_str(), true);
    const std::string temporary = exfat.point + "/quorvel-" + std::to_string(geteuid());

    // Each count in a child of its own, whose counter does not keep the mount busy.
    const auto count = [&] { return inChildProcess([&] { return countIn(exfat.point); }); };
    EXPECT_EQ(count(), "alone");
    EXPECT_EQ(privatePath(), temporary);
    EXPECT_EQ(count(), "alone");
    EXPECT_EQ(privatePath(), temporary);
    EXPECT_THAT(scratch.names("exfat"),
                testing::UnorderedElementsAre(countingStem(), temporary.substr(exfat.point.size() + 1)));
    EXPECT_NE(modeOf(temporary), S_IRWXU) << "the file system kept a mode";
}

INSTANTIATE_TEST_SUITE_P(Mounts, FileSystemWithoutModes, testing::Values("umask=022", "umask=0"));

TEST(Directories, AFileSystemThatShowsAnotherOwnerRefusesTheCountAndKeepsNothing)
{
    const ScratchDirectory scratch;
    const ExfatMount exfat(scratch, "umask=0");
    if (exfat.whyNot)
        GTEST_SKIP() << *exfat.whyNot;
    chmod(scratch.path().c_str(), S_IRWXU | S_IXOTH);
    // Every entry shows as the mounting user's.
    const std::string counted = inChildProcess([&] { return countIn(exfat.point); }, otherUser);
    const std::string place = exfat.point + "/quorvel-copies-" + std::to_string(otherUser);
    EXPECT_EQ(counted, "unknown: " + place + " belongs to another user as soon as it is made");
    EXPECT_THAT(scratch.names("exfat"), testing::IsEmpty());
}

TEST(Directories, AStartNeverLooksThroughALinkThatOthersPlanted)
{
    const ScratchDirectory scratch;
    const ExfatMount exfat(scratch, "umask=0");
    if (exfat.whyNot)
        GTEST_SKIP() << *exfat.whyNot;
    chmod(scratch.path().c_str(), S_IRWXU | S_IXOTH);
    const std::string shared = scratch.path("shared");
    mkdir(shared.c_str(), 0);
    chmod(shared.c_str(), S_ISVTX | ACCESSPERMS);
    // Looking through these asks the process that serves the mount, which is stopped: it would never end.
    for (const std::string& name : {std::string("planted"), countingStem() + "-Abc123"})
        ASSERT_EQ(symlink((exfat.point + "/never-seen-" + name).c_str(), (shared + '/' + name).c_str()), 0);
    ASSERT_EQ(kill(exfat.daemon, SIGSTOP), 0);

    std::string counted;
    std::atomic<bool> done = false;
    std::thread counting([&] {
        counted = inChildProcess([&] { return countIn(shared); });
        done = true;
    });
    const bool ended = eventually([&] { return done.load(); });
    kill(exfat.daemon, SIGCONT);
    counting.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(counted, "alone");
}

/// Runs a command as a user who is neither this one nor in its groups, which takes root.
class OtherUser : public testing::Test {
protected:
    static constexpr uid_t id = otherUser;

    void SetUp() override
    {
        if (const std::optional<std::string> why = whyNoOtherUser())
            GTEST_SKIP() << *why;
        // Others may pass through the scratch directory, and share one directory in it, as they would
        // /var/tmp.
        chmod(scratch.path().c_str(), S_IRWXU | S_IXOTH);
        mkdir(shared.c_str(), 0);
        chmod(shared.c_str(), S_ISVTX | ACCESSPERMS);
    }

    void TearDown() override { finish(); }

    /// Starts the command; it reads what this test may write to it, and ends at the test's end if not before.
    void start(std::vector<std::string> command)
    {
        const std::string user = std::to_string(id);
        command.insert(command.begin(), {"setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups"});
        std::vector<char*> arguments;
        for (std::string& argument : command)
            arguments.push_back(argument.data());
        arguments.push_back(nullptr);

        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
        ASSERT_EQ(posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[0]);
        input = ends[1];
    }

    /// Ends the input of the command that runs, and waits for its end.
    int finish()
    {
        if (input >= 0)
            close(std::exchange(input, -1));
        int status = -1;
        if (child > 0)
            waitpid(std::exchange(child, 0), &status, 0);
        return status;
    }

    int run(std::vector<std::string> command)
    {
        start(std::move(command));
        return finish();
    }

    /// Has them exchange two names in the directory over and over, with renameat2(RENAME_EXCHANGE), until
    /// the test calls finish(); returns once they have begun.
    void keepExchanging(const std::string& directory, const std::string& one, const std::string& other)
    {
        const char* exchanger = R"(
import ctypes, os, sys, threading
exchange = ctypes.CDLL(None).renameat2
os.chdir(sys.argv[1])
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
AT_FDCWD, RENAME_EXCHANGE = -100, 2
one, other = sys.argv[2].encode(), sys.argv[3].encode()
open("exchanging", "w").close()
while True:
    exchange(AT_FDCWD, one, AT_FDCWD, other, RENAME_EXCHANGE)
)";
        start({"/usr/bin/python3", "-c", exchanger, directory, one, other});
        ASSERT_TRUE(eventually([&] { return fileExists(directory + "/exchanging"); }));
    }

    const ScratchDirectory scratch;
    const std::string shared = scratch.path("shared");

private:
    pid_t child = 0;
    int input = -1;
};

TEST_F(OtherUser, CannotRefuseTheStartNorStopTheCleanUp)
{
    // Counters of theirs where the user's own would be: in a directory of the user's name, and where the
    // counter of a closed directory lay before.
    ASSERT_EQ(run({"mkdir", shared + '/' + countingStem()}), 0);
    for (const std::string& counter :
         {shared + "/quorvel-copies", shared + '/' + countingStem() + "/quorvel-copies"})
        for (const auto& [lock, option] :
             {std::pair{LOCK_EX, "--exclusive"}, std::pair{LOCK_SH, "--shared"}}) {
            start({"flock", option, "--no-fork", counter, "cat"});
            ASSERT_TRUE(eventually([&] { return isLocked(counter, lock); })) << counter << ' ' << option;

            int clearings = 0;
            EXPECT_EQ(countIn(shared, [&] { ++clearings; }), "alone") << counter << ' ' << option;
            EXPECT_EQ(clearings, 1) << counter << ' ' << option;
            finish();
        }
}

TEST_F(OtherUser, ALeftoverWhereTheCounterWentIsPassedOverAndOneWhereItGoesIsSetRight)
{
    // The directory was shared, and is now closed. The counter lay in it when it was closed before.
    ASSERT_EQ(run({"touch", shared + "/quorvel-copies"}), 0);
    chmod(shared.c_str(), S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
    const std::string place = shared + '/' + countingStem();
    mkdir(place.c_str(), S_IRWXU | S_IRGRP | S_IXGRP);
    const std::string counter = place + "/quorvel-copies";
    File(open(counter.c_str(), O_CREAT | O_WRONLY, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH));

    EXPECT_EQ(countIn(shared), "alone");
    EXPECT_EQ(modeOf(place), S_IRWXU);
    EXPECT_EQ(modeOf(counter), S_IRUSR | S_IWUSR);
    EXPECT_THAT(scratch.names("shared"), testing::ElementsAre("quorvel-copies", countingStem()));
}

TEST_F(OtherUser, KeepsTheirFilesThroughACleanUp)
{
    ASSERT_EQ(run({"touch", shared + "/QVL00001.$$$"}), 0);
    File(open((shared + "/QVL00002.$$$").c_str(), O_CREAT | O_WRONLY, S_IRUSR | S_IWUSR));
    removeOwnFiles(holdDirectory(shared).place.value().handle, "QV*.$$$");
    EXPECT_THAT(scratch.names("shared"), testing::ElementsAre("QVL00001.$$$"));
}

TEST_F(OtherUser, CannotMoveACopyToAnotherPlaceByGivingUpAName)
{
    setenv("TMPDIR", shared.c_str(), true);
    const std::string temporary = shared + "/quorvel-" + std::to_string(geteuid());
    const std::string counting = shared + '/' + countingStem();
    ASSERT_EQ(run({"mkdir", temporary, counting}), 0);
    EXPECT_EQ(privatePath(), temporary + "-1");
    EXPECT_EQ(copyCounter(shared), counting + "-1/quorvel-copies");

    ASSERT_EQ(run({"rmdir", temporary, counting}), 0);
    EXPECT_EQ(privatePath(), temporary + "-1");
    EXPECT_EQ(copyCounter(shared), counting + "-1/quorvel-copies");
}

TEST_F(OtherUser, CannotSplitCopiesThatStartTogether)
{
    const std::string stem = shared + '/' + countingStem();
    std::vector<std::string> taken = {"mkdir", stem};
    for (int i = 1; i <= 9; ++i)
        taken.push_back(stem + '-' + std::to_string(i));
    ASSERT_EQ(run(taken), 0);
    // Two copies that started together, each in a directory that cannot be guessed, which it made.
    std::string made[2] = {stem + "-XXXXXX", stem + "-XXXXXX"};
    for (std::string& directory : made)
        ASSERT_TRUE(mkdtemp(directory.data()));
    std::ranges::sort(made);
    EXPECT_EQ(copyCounter(shared), made[0] + "/quorvel-copies");

    // The other copy counts in the directory that comes second.
    const File other = runningCopyIn(made[1]);
    int clearings = 0;
    EXPECT_EQ(countIn(shared, [&] { ++clearings; }), "several");
    EXPECT_EQ(clearings, 0);
    ASSERT_EQ(flock(other.descriptor(), LOCK_UN), 0);
    EXPECT_EQ(countIn(shared, [&] { ++clearings; }), "alone");
    EXPECT_EQ(clearings, 1);
}

TEST_F(OtherUser, CannotTakeThePrivateDirectory)
{
    setenv("TMPDIR", shared.c_str(), true);
    const std::string stem = shared + "/quorvel-" + std::to_string(geteuid());
    std::vector<std::string> taken = {"mkdir", stem};
    for (int i = 1; i <= 9; ++i)
        taken.push_back(stem + '-' + std::to_string(i));
    // Names that look like the one that cannot be guessed: a directory of the other user's, and a link to one
    // of this user's.
    taken.push_back(stem + "-other1");
    ASSERT_EQ(run(taken), 0);
    mkdir(scratch.path("mine").c_str(), S_IRWXU);
    ASSERT_EQ(run({"ln", "-s", scratch.path("mine"), stem + "-link01"}), 0);

    const std::optional<std::string> directory = privatePath();
    ASSERT_TRUE(directory);
    EXPECT_THAT(*directory, StartsWith(stem + '-'));
    EXPECT_THAT(*directory, testing::Not(testing::AnyOfArray(taken)));
    EXPECT_NE(*directory, stem + "-link01");
    struct stat status;
    ASSERT_EQ(lstat(directory->c_str(), &status), 0);
    EXPECT_EQ(status.st_mode, S_IFDIR | S_IRWXU);
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_EQ(privatePath(), directory);
    EXPECT_EQ(countIn(*directory), "alone");
}

TEST_F(OtherUser, CannotSteerTheCounterThroughALink)
{
    // A directory that everyone may write to, without the sticky bit: others may rename the user's entries.
    const std::string open = scratch.path("open");
    mkdir(open.c_str(), 0);
    chmod(open.c_str(), ACCESSPERMS);
    const std::string mine = scratch.path("mine");
    mkdir(mine.c_str(), S_IRWXU);
    const char* swapper = R"(
import os, sys, threading
os.chdir(sys.argv[1])
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
open("swapping", "w").close()
while True:
    for step in (lambda: os.rename(sys.argv[2], "hidden"), lambda: os.symlink(sys.argv[3], sys.argv[2]),
                 lambda: os.unlink(sys.argv[2]), lambda: os.rename("hidden", sys.argv[2])):
        try:
            step()
        except OSError:
            pass
)";
    ASSERT_TRUE(copyCounter(open));
    start({"/usr/bin/python3", "-c", swapper, open, countingStem(), mine});
    ASSERT_TRUE(eventually([&] { return fileExists(open + "/swapping"); }));

    // A start may be refused only when they took away, again and again, the place that it had just made.
    constexpr int starts = 1000;
    for (int i = 0; i < starts; ++i)
        EXPECT_THAT(countIn(open), testing::AnyOf("alone", HasSubstr(std::strerror(ENOENT)))) << i;
    finish();
    EXPECT_THAT(scratch.names("mine"), testing::IsEmpty());
}

TEST_F(OtherUser, CannotMakeAStartClearAnotherPlaceBySwappingItsDirectoryForALink)
{
    // A copy runs with its files in a place of the user's own; it was started with another TMPDIR.
    const std::string stem = "quorvel-" + std::to_string(geteuid());
    const std::string running = scratch.path("own/" + stem);
    mkdir(scratch.path("own").c_str(), S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
    const File counter = runningCopyIn(running + '/' + countingStem());
    const std::string live = scratch.write("own/" + stem + "/QVL00001.$$$", "a page");

    // Others may rename the user's entries in this TMPDIR: it has no sticky bit.
    const std::string open = scratch.path("open");
    mkdir(open.c_str(), 0);
    chmod(open.c_str(), ACCESSPERMS);
    setenv("TMPDIR", open.c_str(), true);
    ASSERT_EQ(privatePath(), open + '/' + stem);
    ASSERT_EQ(run({"ln", "-s", running, open + "/decoy"}), 0);
    keepExchanging(open, stem, "decoy");

    // Each start as the program makes it: the choice, the count, and the clean-up of a copy that is alone.
    constexpr int starts = 200;
    for (int i = 0; i < starts; ++i)
        inChildProcess([] {
            const DirectoryChoice chosen = privateTemporaryDirectory();
            if (chosen.place)
                countInstances(*chosen.place, [&] { removeOwnFiles(chosen.place->handle, "QV*.$$$"); });
            return std::string();
        });
    finish();
    EXPECT_TRUE(fileExists(live));
}

/// A file system of another user's, mounted as fusermount mounts one, that nobody serves: what the kernel
/// does not know already would be asked of it, and never answered. It goes when the test ends.
class UnservedMount {
public:
    UnservedMount(const std::string& point, uid_t owner, bool allowOther) : point(point)
    {
        connection = File(open("/dev/fuse", O_RDWR | O_CLOEXEC));
        const std::string options = "fd=" + std::to_string(connection.descriptor()) +
                                    ",rootmode=40000,user_id=" + std::to_string(owner) +
                                    ",group_id=" + std::to_string(owner) + (allowOther ? ",allow_other" : "");
        if (!connection)
            whyNot = "/dev/fuse cannot be opened";
        else if (mount("unserved", point.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            whyNot = "FUSE cannot mount: " + std::string(std::strerror(errno));
    }

    ~UnservedMount()
    {
        // Whatever waits for an answer fails once the connection goes.
        connection.close();
        umount2(point.c_str(), MNT_DETACH);
    }

    UnservedMount(const UnservedMount&) = delete;
    UnservedMount& operator=(const UnservedMount&) = delete;

    std::optional<std::string> whyNot;

private:
    std::string point;
    File connection;
};

TEST_F(OtherUser, CannotRefuseOrHoldUpTheStartWithAMountOfTheirs)
{
    constexpr uid_t thirdUser = 65533;
    const struct {
        uid_t user;
        bool allowOther; ///< As where fuse.conf grants user_allow_other: then the mount can show any owner.
    } cases[] = {{thirdUser, false}, {0, true}};
    for (const auto& [user, allowOther] : cases) {
        // Where the user's private directory and counting directory would go.
        const std::string suffix = std::to_string(user);
        const std::string names[] = {"quorvel-" + suffix, "quorvel-copies-" + suffix};
        std::vector<std::unique_ptr<UnservedMount>> mounts;
        for (const std::string& name : names) {
            ASSERT_EQ(run({"mkdir", shared + '/' + name}), 0);
            mounts.push_back(std::make_unique<UnservedMount>(shared + '/' + name, id, allowOther));
            if (mounts.back()->whyNot)
                GTEST_SKIP() << *mounts.back()->whyNot;
        }

        std::string seen;
        std::atomic<bool> done = false;
        std::thread starting([&] {
            seen = inChildProcess(
                [&] {
                    setenv("TMPDIR", shared.c_str(), true);
                    return privatePath().value_or("none") + " | " + countIn(shared);
                },
                user);
            done = true;
        });
        const bool ended = eventually([&] { return done.load(); });
        mounts.clear();
        starting.join();
        EXPECT_TRUE(ended) << user;
        EXPECT_EQ(seen, shared + '/' + names[0] + "-1 | alone") << user;
        EXPECT_TRUE(fileExists(shared + '/' + names[1] + "-1/quorvel-copies")) << user;
    }
}

TEST_F(OtherUser, CannotRefuseAStartOrFillItsHeapWithNamesPlantedBesideItsPlaces)
{
    constexpr int plantedNames = 3000;
    // Every kind of entry, with the shape of a name that cannot be guessed.
    const auto plant = [&](const std::string& stem) {
        for (int i = 0; i < plantedNames; ++i) {
            const std::string path = shared + '/' + stem + formatted("-%06d", i);
            const int made = i % 4 == 0   ? mkdir(path.c_str(), S_IRWXU)
                             : i % 4 == 1 ? mkfifo(path.c_str(), S_IRUSR | S_IWUSR)
                             : i % 4 == 2 ? symlink("/", path.c_str())
                             : File(open(path.c_str(), O_CREAT | O_WRONLY, S_IRUSR)) ? 0
                                                                                     : -1;
            if (made != 0)
                return std::string("cannot plant ") + path;
        }
        return std::string("planted");
    };
    // The private directory in the shared TMPDIR, and the counting place in it as a tempdir.
    const auto start = [&](std::optional<uid_t> victim) {
        return inChildProcess(
            [&] {
                setenv("TMPDIR", shared.c_str(), true);
                const HeapWatch watch;
                const std::string chosen = privatePath().value_or("none") + ' ' + countIn(shared);
                const HeapFigures heap = watch.figures();
                return chosen + formatted(" %zu %zu", heap.largestBlock, heap.totalBytes);
            },
            victim);
    };
    const auto figures = [](const std::string& seen) {
        std::istringstream words(seen);
        std::string path, count;
        size_t largest = 0, total = 0;
        words >> path >> count >> largest >> total;
        return std::tuple(path + ' ' + count, largest, total);
    };

    constexpr uid_t thirdUser = 65533;
    for (const std::optional<uid_t> victim : {std::optional<uid_t>(), std::optional(thirdUser)}) {
        const std::string suffix = std::to_string(victim.value_or(geteuid()));
        start(victim); // Both places are made now, as at every start after the first.
        const auto [before, largestBefore, totalBefore] = figures(start(victim));
        ASSERT_EQ(before, shared + "/quorvel-" + suffix + " alone") << suffix;
        for (const std::string& stem : {"quorvel-" + suffix, "quorvel-copies-" + suffix})
            ASSERT_EQ(inChildProcess([&] { return plant(stem); }, id), "planted");

        const auto [after, largestAfter, totalAfter] = figures(start(victim));
        EXPECT_EQ(after, before) << suffix;
        EXPECT_LE(largestAfter, maxAllocation) << suffix;
        // Less than a byte for each name: nothing of them is kept.
        EXPECT_LT(totalAfter, totalBefore + plantedNames) << suffix << ' ' << totalBefore;
    }
}

TEST_F(OtherUser, CannotHoldUpACleanUpOrARemovalWithAMountUnderATemporaryName)
{
    // As where fuse.conf grants user_allow_other: the mount answers every user, and would be asked.
    const std::string name = "QVLZZZZZ.$$$";
    ASSERT_EQ(run({"mkdir", shared + '/' + name}), 0);
    std::optional<UnservedMount> mounted(std::in_place, shared + '/' + name, id, true);
    if (mounted->whyNot)
        GTEST_SKIP() << *mounted->whyNot;
    const std::string kept = scratch.write("shared/QVL00001.$$$", "stale");
    const HeldDirectory place = holdDirectory(shared).place.value();

    std::string seen;
    std::atomic<bool> done = false;
    std::thread clearing([&] {
        removeOwnFiles(place.handle, "QV*.$$$");
        seen = std::string(isOwnRegularFile(place.handle, name.c_str()) ? "own" : "not own") +
               (removeFile(place.handle, name) ? ", removed" : ", kept");
        done = true;
    });
    const bool ended = eventually([&] { return done.load(); });
    mounted.reset();
    clearing.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(seen, "not own, kept");
    EXPECT_FALSE(fileExists(kept));
}

TEST_F(OtherUser, CannotRefuseTheStartBySwappingInADirectoryThatTheUserMayNotOpen)
{
    constexpr uid_t user = 65533;
    // Others may rename the user's entries in this TMPDIR: it has no sticky bit.
    const std::string open = scratch.path("open");
    mkdir(open.c_str(), 0);
    chmod(open.c_str(), ACCESSPERMS);
    const auto startAsUser = [&] {
        return inChildProcess(
            [&] {
                // As the program counts: in the very directory that was chosen.
                setenv("TMPDIR", open.c_str(), true);
                const DirectoryChoice chosen = privateTemporaryDirectory();
                return chosen.place ? countIn(*chosen.place) : "none: " + chosen.failure;
            },
            user);
    };
    // Also where /proc is missing, which takes a mount namespace of its own.
    const auto start = [&](bool withProc) {
        return withProc ? startAsUser() : inChildProcess([&] {
            if (unshare(CLONE_NEWNS) != 0 ||
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                umount2("/proc", MNT_DETACH) != 0)
                return std::string("no mount namespace without /proc");
            return startAsUser();
        });
    };
    ASSERT_EQ(start(true), "alone");
    const std::string stem = "quorvel-" + std::to_string(user);
    ASSERT_EQ(run({"mkdir", "-m", "0", open + "/closed"}), 0);
    keepExchanging(open, stem, "closed");

    constexpr int starts = 200;
    for (const bool withProc : {true, false})
        for (int i = 0; i < starts; ++i)
            EXPECT_EQ(start(withProc), "alone") << i << (withProc ? "" : " without /proc");
    finish();
}

TEST_F(OtherUser, CannotSteerANamedDirectoryThatIsGoneThroughALink)
{
    // The directory named lay in a directory that everyone shares, and went, as those in /tmp do at a
    // restart.
    const std::string mine = scratch.path("mine");
    mkdir(mine.c_str(), S_IRWXU);
    mkdir((mine + "/inner").c_str(), S_IRWXU);
    ASSERT_EQ(run({"ln", "-s", mine, shared + "/named"}), 0);
    for (const std::string named : {"/named", "/named/.", "/named/inner", "/named/inner/.."}) {
        const DirectoryChoice planted = holdDirectory(shared + named);
        EXPECT_FALSE(planted.place) << named;
        EXPECT_EQ(planted.failure,
                  shared + named + " leads through another user's link in a directory that everyone shares");
    }

    // A link of the user's own is followed, and so are those that it leads through.
    ASSERT_EQ(symlink(mine.c_str(), (shared + "/own").c_str()), 0);
    ASSERT_EQ(symlink("own/inner", (shared + "/deeper").c_str()), 0);
    const std::pair<const char*, std::string> followed[] = {
        {"/own", mine}, {"/deeper", mine + "/inner"}, {"/deeper/..", mine}};
    for (const auto& [named, target] : followed) {
        const DirectoryChoice held = holdDirectory(shared + named);
        ASSERT_TRUE(held.place) << named << ' ' << held.failure;
        EXPECT_EQ(held.place->handle.identity(), File(open(target.c_str(), O_PATH)).identity()) << named;
    }

    // Nor by swapping such a link with a directory of theirs while the path is followed.
    ASSERT_EQ(run({"mkdir", shared + "/theirs"}), 0);
    keepExchanging(shared, "named", "theirs");
    const std::optional<FileIdentity> steered = File(open(mine.c_str(), O_PATH)).identity();
    constexpr int starts = 2000;
    int reached = 0;
    for (int i = 0; i < starts; ++i)
        if (const DirectoryChoice held = holdDirectory(shared + "/named"); held.place)
            reached += held.place->handle.identity() == steered;
    finish();
    EXPECT_EQ(reached, 0);
}

TEST_F(OtherUser, AnOddUmaskOrALeftoverModeRefusesNoLaterStart)
{
    const std::string theirs = scratch.path("theirs");
    mkdir(theirs.c_str(), S_IRWXU);
    ASSERT_EQ(chown(theirs.c_str(), id, id), 0);
    // What the user finds of theirs after each start: the modes of the temporary directory, the counting
    // directory and the counter, and the count.
    const auto modes = [&](const std::string& temporary, const std::string& holder,
                           const std::string& counted) {
        std::ostringstream seen;
        seen << std::oct << modeOf(temporary) << ' ' << modeOf(holder) << ' '
             << modeOf(holder + "/quorvel-copies") << ' ' << counted;
        return seen.str();
    };
    const std::string seen = inChildProcess(
        [&] {
            umask(ALLPERMS);
            setenv("TMPDIR", theirs.c_str(), true);
            const std::string temporary = privatePath().value_or("none");
            const std::string holder = theirs + '/' + countingStem();
            std::string report = modes(temporary, holder, countIn(theirs));

            // As a copy leaves them that an odd umask hit, or that was killed before it set their modes.
            for (const mode_t left : {mode_t{0}, mode_t{S_IWUSR | S_IXUSR}}) {
                chmod((holder + "/quorvel-copies").c_str(), left & S_IWUSR);
                chmod(holder.c_str(), left);
                chmod(temporary.c_str(), left);
                // Its stale files are found by the clean-up only if the same directory serves.
                const bool same = privatePath() == temporary;
                report += " | " + modes(temporary, holder, countIn(theirs)) + (same ? " same" : " moved");
            }
            return report;
        },
        id);
    EXPECT_EQ(seen, "700 700 600 alone | 700 700 600 alone same | 700 700 600 alone same");
    const std::string user = std::to_string(id);
    EXPECT_THAT(scratch.names("theirs"),
                testing::UnorderedElementsAre("quorvel-copies-" + user, "quorvel-" + user));
}

} // namespace
