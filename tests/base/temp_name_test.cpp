#include "base/temp_name.h"

#include "base/fatal.h"
#include "base/run_state.h"
#include "tests/support/desktop.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing::ElementsAre;
using testing::ExitedWithCode;
using testing::IsEmpty;
using testing::MatchesRegex;

using TempNames = DesktopTest;

TEST_F(TempNames, AFileIsPrivateMadeOnceAndGoesWithItsName)
{
    {
        const TTempName used;
        const TTempName unused;
        EXPECT_NE(used.name(), unused.name());
        EXPECT_TRUE(used.create());
        EXPECT_FALSE(used.create());
        EXPECT_THAT(scratch.names(), ElementsAre(MatchesRegex("QVL[0-9A-Z]{5}\\.[$]{3}")));
        struct stat status;
        stat(used.name().c_str(), &status);
        EXPECT_EQ(status.st_mode & ACCESSPERMS, 0600u);
        diskActivity = false;
    }
    EXPECT_THAT(scratch.names(), IsEmpty());
    EXPECT_TRUE(diskActivity);
    EXPECT_EQ(messages(), "");
}

TEST_F(TempNames, AFailedRemovalIsReported)
{
    const TTempName name;
    name.removeFile();
    EXPECT_EQ(messages(), "Cannot remove the temporary file " + name.name() +
                              "\nThe system says: No such file or directory\n");
    EXPECT_FALSE(diskActivity);
}

TEST_F(TempNames, AFatalStopRemovesTheFilesThatStillHaveAnOwner)
{
    const auto stopWithFiles = [] {
        const TTempName first;
        std::optional<TTempName> gone(std::in_place);
        const TTempName last;
        gone.reset();
        if (first.create() && last.create())
            breakout("test", Fatal::WriteLine);
    };
    EXPECT_EXIT(stopWithFiles(), ExitedWithCode(21), "");
    EXPECT_THAT(scratch.names(), IsEmpty());
    EXPECT_EXIT(TTempName(scratch.path("missing")), ExitedWithCode(78), "TTempName::TTempName");
}

TEST_F(TempNames, OnlyOurOwnStaleFilesAreRemoved)
{
    for (const char* name : {"QVL00001.$$$", "QVX.$$$", "QVL00001.TXT", "OTHER.$$$", "kept/QVL00002.$$$"})
        scratch.write(name, "");
    ASSERT_EQ(symlink("kept/QVL00002.$$$", scratch.path("QVL00003.$$$").c_str()), 0);
    ASSERT_EQ(mkdir(scratch.path("QVL00004.$$$").c_str(), S_IRWXU), 0);
    removeStaleTemporaryFiles(scratch.path());
    EXPECT_THAT(scratch.names(),
                ElementsAre("OTHER.$$$", "QVL00001.TXT", "QVL00003.$$$", "QVL00004.$$$", "kept"));
    EXPECT_THAT(scratch.names("kept"), ElementsAre("QVL00002.$$$"));
}

TEST_F(TempNames, AnotherUsersFileUnderTheNameIsNeitherReadNorRemoved)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user takes root";
    constexpr uid_t otherUser = 65534;
    std::string name;
    {
        const TTempName temporary;
        name = temporary.name();
        EXPECT_TRUE(temporary.create());
        EXPECT_TRUE(temporary.openForReading());
        ASSERT_EQ(chown(name.c_str(), otherUser, otherUser), 0);
        EXPECT_FALSE(temporary.openForReading());
    }
    EXPECT_THAT(scratch.names(), ElementsAre(name.substr(scratch.path().size() + 1)));
    EXPECT_EQ(messages(), "");
}

} // namespace
