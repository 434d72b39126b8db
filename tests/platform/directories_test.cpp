#include "platform/directories.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "tests/support/scratch_directory.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
    unsetenv("HOME");
    EXPECT_EQ(userConfigDirectory(), std::nullopt);
}

TEST(Directories, ThePrivateDirectoryIsNeverOneThatOthersCanReach)
{
    const ScratchDirectory scratch;
    setenv("TMPDIR", scratch.path().c_str(), true);
    const std::string first = privateTemporaryDirectory().value();
    EXPECT_THAT(first, testing::StartsWith(scratch.path("")));
    EXPECT_EQ(privateTemporaryDirectory(), first);

    chmod(first.c_str(), ACCESSPERMS);
    const std::string second = privateTemporaryDirectory().value();
    EXPECT_NE(second, first);

    ASSERT_TRUE(renameFile(second, scratch.path("elsewhere")));
    ASSERT_EQ(symlink("elsewhere", second.c_str()), 0);
    EXPECT_THAT(privateTemporaryDirectory().value(), testing::Not(testing::AnyOf(first, second)));
}

TEST(Directories, EveryCopyOfTheUserFindsTheCounterInTheDirectoryWhateverItsTmpdir)
{
    const ScratchDirectory scratch;
    mkdir(scratch.path("mine").c_str(), S_IRWXU | S_IRGRP | S_IXGRP);
    mkdir(scratch.path("shared").c_str(), 0);
    chmod(scratch.path("shared").c_str(), S_ISVTX | ACCESSPERMS);
    mkdir(scratch.path("elsewhere").c_str(), S_IRWXU);
    const std::string own = "/quorvel-copies-" + std::to_string(geteuid());
    const struct {
        const char* directory;
        std::string counter;
    } cases[] = {
        {"mine", "mine/quorvel-copies"},
        {"shared", "shared" + own + "/quorvel-copies"},
    };
    for (const auto& [directory, counter] : cases)
        for (const std::string& tmpdir :
             {scratch.path(), scratch.path("elsewhere"), std::string("/nowhere")}) {
            setenv("TMPDIR", tmpdir.c_str(), true);
            EXPECT_EQ(copyCounter(scratch.path(directory)), scratch.path(counter))
                << directory << ' ' << tmpdir;
        }
    EXPECT_THAT(scratch.names(), testing::ElementsAre("elsewhere", "mine", "shared"));
    EXPECT_THAT(scratch.names("elsewhere"), testing::IsEmpty());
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

    EXPECT_EQ(countInstances(scratch.path("used"), clear), InstanceCount::Alone);
    struct stat status;
    ASSERT_EQ(lstat(counter.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode, S_IFREG | S_IRUSR | S_IWUSR);
    EXPECT_FALSE(otherGets(LOCK_EX));
    EXPECT_TRUE(otherGets(LOCK_SH));
    EXPECT_EQ(countInstances(scratch.path("used/"), clear), InstanceCount::Several);
    EXPECT_EQ(countInstances(scratch.path("missing"), clear), InstanceCount::Unknown);
    EXPECT_EQ(clearings, 1);

    // A counter that is not a file of the user's own cannot count.
    other.reset();
    ASSERT_TRUE(removeFile(counter));
    ASSERT_EQ(symlink(scratch.write("elsewhere", "").c_str(), counter.c_str()), 0);
    EXPECT_EQ(countInstances(scratch.path("used"), clear), InstanceCount::Unknown);
}

TEST(Directories, ACopyStillCountsTheOthersAfterTheDirectoryChangedItsMode)
{
    const ScratchDirectory scratch;
    const std::string used = scratch.path("used");
    mkdir(used.c_str(), S_IRWXU);
    constexpr mode_t closed = S_IRWXU, shared = S_ISVTX | ACCESSPERMS;
    for (const auto& [before, after] : {std::pair{closed, shared}, std::pair{shared, closed}}) {
        chmod(used.c_str(), before);
        const std::string counter = copyCounter(used).value();
        const File running(open(counter.c_str(), O_RDONLY | O_CREAT, S_IRUSR | S_IWUSR));
        ASSERT_EQ(flock(running.descriptor(), LOCK_SH), 0);

        chmod(used.c_str(), after);
        EXPECT_NE(copyCounter(used), counter);
        int clearings = 0;
        EXPECT_EQ(countInstances(used, [&] { ++clearings; }), InstanceCount::Several) << before;
        EXPECT_EQ(clearings, 0) << before;
    }
}

TEST(Directories, AnOddUmaskLeavesNothingThatRefusesALaterStart)
{
    const ScratchDirectory scratch;
    setenv("TMPDIR", scratch.path().c_str(), true);
    const std::string shared = scratch.path("shared");
    mkdir(shared.c_str(), 0);
    chmod(shared.c_str(), S_ISVTX | ACCESSPERMS);
    const auto modeOf = [](const std::string& path) {
        struct stat status = {};
        lstat(path.c_str(), &status);
        return status.st_mode & ALLPERMS;
    };

    const mode_t usual = umask(S_IWUSR | S_IXUSR | S_IRWXG | S_IRWXO);
    const std::string temporary = privateTemporaryDirectory().value();
    EXPECT_EQ(countInstances(shared, [] {}), InstanceCount::Alone);
    umask(usual);
    const std::string counter = copyCounter(shared).value();
    const std::string holder = counter.substr(0, counter.rfind('/'));
    EXPECT_EQ(modeOf(temporary), S_IRWXU);
    EXPECT_EQ(modeOf(holder), S_IRWXU);
    EXPECT_EQ(modeOf(counter), S_IRUSR | S_IWUSR);

    // As such a umask left them before.
    chmod(counter.c_str(), S_IRUSR);
    chmod(holder.c_str(), S_IRUSR | S_IXUSR);
    chmod(temporary.c_str(), S_IRUSR | S_IXUSR);
    EXPECT_EQ(countInstances(shared, [] {}), InstanceCount::Alone);
    EXPECT_EQ(copyCounter(shared), counter);
    EXPECT_EQ(privateTemporaryDirectory(), temporary);
    EXPECT_EQ(modeOf(holder), S_IRWXU);
    EXPECT_EQ(modeOf(temporary), S_IRWXU);
    EXPECT_THAT(scratch.names("shared"), testing::ElementsAre(holder.substr(shared.size() + 1)));
}

/// Runs a command as a user who is neither this one nor in its groups, which takes root.
class OtherUser : public testing::Test {
protected:
    static constexpr uid_t id = 65534;

    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "acting as a second user takes root, so that setpriv can change the uid";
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

    const ScratchDirectory scratch;
    const std::string shared = scratch.path("shared");

private:
    pid_t child = 0;
    int input = -1;
};

constexpr Milliseconds patience{10000};

/// Whether someone holds a lock on the file that keeps this one from taking the other kind.
bool isLocked(const std::string& path, int lock)
{
    const File probe(open(path.c_str(), O_RDONLY));
    return flock(probe.descriptor(), (lock == LOCK_EX ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0;
}

TEST_F(OtherUser, CannotRefuseTheStartNorStopTheCleanUp)
{
    // A counter of theirs where one of the user's own would be, were the directory closed.
    const std::string counter = shared + "/quorvel-copies";
    for (const auto& [lock, option] : {std::pair{LOCK_EX, "--exclusive"}, std::pair{LOCK_SH, "--shared"}}) {
        start({"flock", option, "--no-fork", counter, "cat"});
        const Instant end = now() + patience;
        while (!isLocked(counter, lock) && now() < end)
            poll(nullptr, 0, 1);
        ASSERT_TRUE(isLocked(counter, lock)) << option;

        int clearings = 0;
        EXPECT_EQ(countInstances(shared, [&] { ++clearings; }), InstanceCount::Alone) << option;
        EXPECT_EQ(clearings, 1) << option;
        finish();
    }
}

TEST_F(OtherUser, KeepsTheirFilesThroughACleanUp)
{
    ASSERT_EQ(run({"touch", shared + "/QVL00001.$$$"}), 0);
    File(open((shared + "/QVL00002.$$$").c_str(), O_CREAT | O_WRONLY, S_IRUSR | S_IWUSR));
    removeOwnFiles(shared, "QV*.$$$");
    EXPECT_THAT(scratch.names("shared"), testing::ElementsAre("QVL00001.$$$"));
}

TEST_F(OtherUser, CannotMoveACopyToAnotherPlaceByGivingUpAName)
{
    setenv("TMPDIR", shared.c_str(), true);
    const std::string user = std::to_string(geteuid());
    const std::string temporary = shared + "/quorvel-" + user, counting = shared + "/quorvel-copies-" + user;
    ASSERT_EQ(run({"mkdir", temporary, counting}), 0);
    EXPECT_EQ(privateTemporaryDirectory(), temporary + "-1");
    EXPECT_EQ(copyCounter(shared), counting + "-1/quorvel-copies");

    ASSERT_EQ(run({"rmdir", temporary, counting}), 0);
    EXPECT_EQ(privateTemporaryDirectory(), temporary + "-1");
    EXPECT_EQ(copyCounter(shared), counting + "-1/quorvel-copies");
}

TEST_F(OtherUser, CannotSplitCopiesThatStartTogether)
{
    const std::string stem = shared + "/quorvel-copies-" + std::to_string(geteuid());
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
    const File other(open((made[1] + "/quorvel-copies").c_str(), O_RDONLY | O_CREAT, S_IRUSR | S_IWUSR));
    ASSERT_EQ(flock(other.descriptor(), LOCK_SH), 0);
    int clearings = 0;
    EXPECT_EQ(countInstances(shared, [&] { ++clearings; }), InstanceCount::Several);
    EXPECT_EQ(clearings, 0);
    ASSERT_EQ(flock(other.descriptor(), LOCK_UN), 0);
    EXPECT_EQ(countInstances(shared, [&] { ++clearings; }), InstanceCount::Alone);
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

    const std::optional<std::string> directory = privateTemporaryDirectory();
    ASSERT_TRUE(directory);
    EXPECT_THAT(*directory, testing::StartsWith(stem + '-'));
    EXPECT_THAT(*directory, testing::Not(testing::AnyOfArray(taken)));
    EXPECT_NE(*directory, stem + "-link01");
    struct stat status;
    ASSERT_EQ(lstat(directory->c_str(), &status), 0);
    EXPECT_EQ(status.st_mode, S_IFDIR | S_IRWXU);
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_EQ(privateTemporaryDirectory(), directory);
    EXPECT_EQ(countInstances(*directory, [] {}), InstanceCount::Alone);
}

} // namespace
