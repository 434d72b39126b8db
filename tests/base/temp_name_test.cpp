#include "base/temp_name.h"

#include "base/fatal.h"
#include "base/run_state.h"
#include "tests/support/desktop.h"

#include <sys/stat.h>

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
    for (const char* name : {"QVL00001.$$$", "QVX.$$$", "QVL00001.TXT", "OTHER.$$$"})
        scratch.write(name, "");
    removeStaleTemporaryFiles(scratch.path());
    EXPECT_THAT(scratch.names(), ElementsAre("OTHER.$$$", "QVL00001.TXT"));
}

} // namespace
