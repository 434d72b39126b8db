/*
 * Exercises file access and path handling against a real file system. Tests that need files make a
 * scratch directory of their own, write through one handle and look at the result through another
 * or by asking the system for the mode. The umask case goes further and works in a child process
 * under another user. The path tests are tables of input and expected output, run row by row.
 */
#include "platform/files.h"

#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <sys/stat.h>

namespace {

mode_t permissionsOf(const std::string& path)
{
    struct stat status = {};
    stat(path.c_str(), &status);
    return status.st_mode & ACCESSPERMS;
}

TEST(File, OnlyRegularFilesAreReadAndNoOpeningWaits)
{
    const ScratchDirectory scratch;
    // A plain blocking open of a FIFO waits until its other end is opened. Nobody opens this one,
    // so an opening that waited would hang the test instead of failing it.
    mkfifo(scratch.path("pipe").c_str(), S_IRWXU);
    for (const std::string& path :
         {scratch.path(), scratch.path("pipe"), scratch.path("missing"), std::string("NUL")})
        EXPECT_FALSE(File::openForReading(path)) << path;
    EXPECT_FALSE(File::create(scratch.path("pipe")));
    // NUL takes writing, though the loop above expects it to be refused for reading.
    EXPECT_TRUE(File::create("NUL").writeAll("gone"));
}

TEST(File, TransfersFallShortOnlyAtTheEndOfTheFileOrDisk)
{
    const ScratchDirectory scratch;
    File file = File::createExclusively(scratch.path("file"));
    EXPECT_TRUE(file.writeAll("abcdef"));
    // The file goes from "abcdef" to "aXYdef", and the append makes it "aXYdefg". Reading 16 bytes
    // from offset 2 therefore gives the 5 that are left, "Ydefg", and the zeroed buffer ends the
    // string for the comparison.
    EXPECT_TRUE(file.writeAt(1, "XY"));
    EXPECT_TRUE(File::openForAppending(scratch.path("file")).writeAll("g"));
    std::array<char, 16> buffer{};
    EXPECT_EQ(file.readAt(2, buffer), 5);
    EXPECT_STREQ(buffer.data(), "Ydefg");

    // A full disk counts as a short transfer of 0 bytes, while a handle that may not write gives
    // the error value -1.
    EXPECT_EQ(File::create("/dev/full").write("lost"), 0);
    EXPECT_EQ(File::openForReading(scratch.path("file")).write("refused"), -1);
}

TEST(File, PrivateFilesAreClosedToOthersAndExclusiveOnesFollowNoLink)
{
    const ScratchDirectory scratch;
    const std::string older = scratch.write("older", "text");
    // Sets 0666 explicitly, because the umask may have narrowed the mode at creation. Private
    // access must then tighten a file that already exists, not just a new one.
    chmod(older.c_str(), DEFFILEMODE);
    EXPECT_TRUE(File::create(older, File::Access::Private));
    EXPECT_EQ(permissionsOf(older), 0600u);
    EXPECT_TRUE(File::createExclusively(scratch.path("new")));
    EXPECT_EQ(permissionsOf(scratch.path("new")), 0600u);

    // The link dangles: an opening that followed it would find no file and create "target", so
    // only a refusal to follow links makes this fail.
    ASSERT_EQ(symlink("target", scratch.path("link").c_str()), 0);
    EXPECT_FALSE(File::createExclusively(scratch.path("link")));
    EXPECT_FALSE(File::createExclusively(older));
}

TEST(File, APrivateFileCanBeReadBackByItsOwnerWhateverTheUmask)
{
    if (const std::optional<std::string> why = whyNoOtherUser())
        GTEST_SKIP() << *why;
    const ScratchDirectory scratch;
    // Mode 0707 lets the other user create files in a directory that belongs to this one.
    chmod(scratch.path().c_str(), S_IRWXU | S_IRWXO);
    const std::string seen = inChildProcess(
        [&] {
            // With every bit masked, a mode passed at creation comes out as 0, so 600 can appear
            // only if the permissions are set afterwards. The umask belongs to the process, and
            // changing it in the child leaves the other tests alone.
            umask(ALLPERMS);
            std::string report;
            const struct {
                const char* name;
                File (*make)(const std::string&);
            } makers[] = {
                {"exclusive", File::createExclusively},
                {"private",
                 [](const std::string& path) { return File::create(path, File::Access::Private); }},
            };
            for (const auto& [name, make] : makers) {
                const std::string path = scratch.path(name);
                // The temporary File ends with this statement, so the reading below has to open
                // the file anew and pass the permission check.
                const bool written = make(path).writeAll("text");
                std::array<char, 8> buffer{};
                const bool read = File::openForReading(path).read(buffer) == 4;
                std::ostringstream mode;
                mode << std::oct << permissionsOf(path);
                report +=
                    std::string(name) + (written && read ? " read back " : " lost ") + mode.str() + "; ";
            }
            return report;
        },
        otherUser);
    EXPECT_EQ(seen, "exclusive read back 600; private read back 600; ");
}

TEST(Paths, OnlyNamesBehindADriveAreFoundIgnoringCase)
{
    const ScratchDirectory scratch;
    const std::string mixed = scratch.write("Docs/Index.html", "");
    const std::string capitals = scratch.write("Docs/INDEX.HTML", "");
    // Two files differ only in case, and each exact spelling must find its own. A missing last
    // name keeps its spelling behind the corrected directory, as in Docs/New.TXT. Without a drive,
    // or when the path is overlong, the text comes back unchanged, backslashes or drive included.
    const std::pair<std::string, std::string> cases[] = {
        {"c:" + scratch.path("DOCS\\Index.html"), mixed},
        {"Z:" + scratch.path("docs//INDEX.HTML"), capitals},
        {"c:" + scratch.path("docs\\New.TXT"), scratch.path("Docs/New.TXT")},
        {"c:\\", "/"},
        {scratch.path("DOCS\\x"), scratch.path("DOCS\\x")},
        {"c:/" + std::string(32660, 'a') + "/b", "c:/" + std::string(32660, 'a') + "/b"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(hostPath(path), expected);
}

TEST(Paths, AbsolutePathsHaveNoDotSteps)
{
    // Relative rows start from here. Steps above the root stay at the root, and "..b" is an
    // ordinary name, not a step upwards.
    ASSERT_EQ(chdir("/usr"), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"a/./b//c/", "/usr/a/b/c"}, {"../../..", "/"}, {"/a/../..b", "/..b"}, {"", "/usr"},
        {"c:\\USR\\x", "/usr/x"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(absolutePath(path), expected);
}

TEST(Paths, Wildcards)
{
    // "*.*" also takes names without a dot, "?" needs exactly one character, and brackets and
    // dollars stand for themselves.
    const struct {
        std::string_view name;
        std::string_view wildcard;
        bool matches;
    } cases[] = {
        {"README", "*.*", true},
        {"a.b.HTM", "*.htm", true},
        {"a.html", "*.htm", false},
        {"QVL1.$$$", "QV*.$$$", true},
        {"XQV1.$$$", "QV*.$$$", false},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"a", "a**", true},
        {"[a]", "[a]", true},
        {"a", "", false},
    };
    for (const auto& [name, wildcard, matches] : cases)
        EXPECT_EQ(matchesWildcard(name, wildcard), matches) << name << ' ' << wildcard;
}

} // namespace
