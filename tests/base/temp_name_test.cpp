#include "base/temp_name.h"

#include "base/fatal.h"
#include "base/run_state.h"
#include "tests/support/desktop.h"

#include <filesystem>
#include <functional>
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
        TTempName used;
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
        TTempName first;
        std::optional<TTempName> gone(std::in_place);
        TTempName last;
        gone.reset();
        if (first.create() && last.create())
            breakout("test", Fatal::WriteLine);
    };
    EXPECT_EXIT(stopWithFiles(), ExitedWithCode(21), "");
    EXPECT_THAT(scratch.names(), IsEmpty());
    EXPECT_EXIT(TTempName(scratch.path("missing")), ExitedWithCode(78), "TTempName::TTempName");
}

TEST_F(TempNames, APlaceRemovedWhileInUseIsReportedAsGone)
{
    tempdir = scratch.path("place");
    // Whether the name was chosen before the place went or after it: either looks free there.
    const auto makeAFile = [](bool chosenBefore) {
        std::optional<TTempName> name;
        if (chosenBefore)
            name.emplace();
        std::filesystem::remove_all(tempdir.value());
        if (!chosenBefore)
            name.emplace();
        name->create();
    };
    for (const bool chosenBefore : {true, false}) {
        ASSERT_EQ(mkdir(tempdir->c_str(), S_IRWXU), 0);
        holdTemporaryDirectory(holdDirectory(*tempdir).place.value());
        EXPECT_EXIT(makeAFile(chosenBefore), ExitedWithCode(78),
                    "Cannot name a temporary file: the temporary directory is gone")
            << chosenBefore;
    }
}

TEST_F(TempNames, OnlyOurOwnStaleFilesAreRemoved)
{
    for (const char* name : {"QVL00001.$$$", "QVX.$$$", "QVL00001.TXT", "OTHER.$$$", "kept/QVL00002.$$$"})
        scratch.write(name, "");
    ASSERT_EQ(symlink("kept/QVL00002.$$$", scratch.path("QVL00003.$$$").c_str()), 0);
    ASSERT_EQ(mkdir(scratch.path("QVL00004.$$$").c_str(), S_IRWXU), 0);
    removeStaleTemporaryFiles(holdDirectory(scratch.path()).place.value());
    EXPECT_THAT(scratch.names(),
                ElementsAre("OTHER.$$$", "QVL00001.TXT", "QVL00003.$$$", "QVL00004.$$$", "kept"));
    EXPECT_THAT(scratch.names("kept"), ElementsAre("QVL00002.$$$"));
}

TEST_F(TempNames, NamesThatOthersTakeFirstArePassedOver)
{
    constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto leaf = [&](const TTempName& name) { return name.name().substr(scratch.path().size() + 1); };
    // The names count up, least significant digit first.
    const auto following = [&](const std::string& name, int step) {
        uint64_t number = 0;
        for (size_t i = 8; i-- > 3;)
            number = number * digits.size() + digits.find(name[i]);
        std::string next = "QVL";
        for (uint64_t rest = number + step; next.size() < 8; rest /= digits.size())
            next += digits[rest % digits.size()];
        return next + ".$$$";
    };
    TTempName first;
    ASSERT_TRUE(first.create());
    constexpr int taken = 50;
    for (int step = 1; step <= taken; ++step)
        scratch.write(following(leaf(first), step), "theirs");
    TTempName second;
    EXPECT_TRUE(second.create());

    // Taken between the choice and the making.
    TTempName third;
    const std::string chosen = leaf(third);
    scratch.write(chosen, "theirs");
    EXPECT_TRUE(third.create());
    EXPECT_NE(leaf(third), chosen);
    EXPECT_EQ(scratch.read(chosen), "theirs");
    EXPECT_EQ(messages(), "");
}

TEST_F(TempNames, WhatOthersPutUnderTheNameStaysAndOnlyAnExtraNameGoes)
{
    constexpr uid_t otherUser = 65534;
    const std::string mine = scratch.write("mine", "The user's own");
    const struct {
        const char* replacement;
        std::function<int(const char*)> replace;
        bool stays;
    } cases[] = {
        {"another user's file", [](const char* name) { return chown(name, otherUser, otherUser); }, true},
        {"a link to a file of the user's", [&](const char* name) { return symlink(mine.c_str(), name); },
         true},
        {"a second name of such a file", [&](const char* name) { return link(mine.c_str(), name); }, false},
    };
    for (const auto& [replacement, replace, stays] : cases) {
        if (replacement == cases[0].replacement && geteuid() != 0)
            continue; // Giving a file to another user takes root.
        std::string name;
        {
            TTempName temporary;
            name = temporary.name();
            EXPECT_TRUE(temporary.create());
            if (replacement != cases[0].replacement)
                unlink(name.c_str());
            ASSERT_EQ(replace(name.c_str()), 0) << replacement;
        }
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(name)), stays) << replacement;
        unlink(name.c_str());
    }
    EXPECT_EQ(scratch.read("mine"), "The user's own");
    EXPECT_EQ(messages(), "");
}

} // namespace
