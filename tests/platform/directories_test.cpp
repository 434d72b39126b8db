#include "platform/directories.h"

#include "platform/files.h"
#include "tests/support/scratch_directory.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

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

TEST(Directories, OnlyACopyThatIsAloneClearsTheDirectoryAndNoneJoinsMeanwhile)
{
    const ScratchDirectory scratch;
    const File other(open(scratch.path().c_str(), O_RDONLY));
    const auto otherGets = [&](int lock) { return flock(other.descriptor(), lock | LOCK_NB) == 0; };
    int clearings = 0;
    const auto clear = [&] {
        ++clearings;
        EXPECT_FALSE(otherGets(LOCK_SH));
    };

    EXPECT_EQ(countInstances(scratch.path(), clear), InstanceCount::Alone);
    EXPECT_FALSE(otherGets(LOCK_EX));
    EXPECT_TRUE(otherGets(LOCK_SH));
    EXPECT_EQ(countInstances(scratch.path(), clear), InstanceCount::Several);
    EXPECT_EQ(countInstances(scratch.path("missing"), clear), InstanceCount::Unknown);
    EXPECT_EQ(clearings, 1);
}

} // namespace
