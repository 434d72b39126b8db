/*
 * Checks how addresses become local file names and how such files are loaded. load() runs the file
 * loader into a recording stream, so a test compares the bytes that arrived, the result code and
 * the messages on the screen. Files are made in the scratch directory of each test.
 */
#include "WWW/file.h"

#include "WWW/copy.h"
#include "WWW/parse.h"
#include "base/request.h"
#include "net/transfer.h"
#include "tests/support/desktop.h"
#include "tests/support/recording_stream.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using testing::HasSubstr;

class LocalFile : public DesktopTest {
protected:
    LocalFile() { s_bufalloc(); }

    int load(const std::string& address, HTFormat output = Format::source())
    {
        content.clear();
        return HTLoadFile(address, HTAnchor_newUnlisted(address).get(), output, recordingStream(content));
    }

    std::string content;
};

TEST_F(LocalFile, AnAddressNamesOnePlaceAndNeverLeavesTheDirectoryOfCopies)
{
    setenv("HOME", "/home/u", 1);
    // A drive letter counts only with a plain "|"; an escaped %7C leaves an ordinary path. Dots
    // are judged after decoding, so %2e%2e is refused like "..", while "..x" is just a name. A
    // decoded zero byte would cut the name short and is refused.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"file:///C|/Dir/A%20B.HTM", "c:\\dir\\a b.htm"},
        {"file://LOCALHOST/Dir/100%.html#part", "/Dir/100%.html"},
        {"file:///c%7C/x", "/c|/x"},
        {"file://far.invalid/x", "/Net/far.invalid/x"},
        {"ftp://h/pub/..x", "/home/u/WWW/ftp/h/pub/..x"},
        {"ftp://h/%2e%2e/x", std::nullopt},
        {"ftp://h/a%2f..", std::nullopt},
        {"ftp://.../x", std::nullopt},
        {"file://far.invalid/../../etc/passwd", std::nullopt},
        {"file:///secret%00.html", std::nullopt},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(HTLocalName(address), expected) << address;
}

TEST_F(LocalFile, AnyNameIsFoundThroughItsAddress)
{
    // Each file holds its own name, so the content proves which file was opened. Names such as
    // "a%41" fail if their percent sign is not escaped again.
    for (const char* name : {"a", "A", "a?b", "a#b", "a%00", "a%41", "a|b:c", "\xC3\xA9 \n\\"}) {
        EXPECT_EQ(load(local_path_to_url(scratch.write(name, name))), HT_LOADED);
        EXPECT_EQ(content, name);
    }
    // The first query is part of the name of a file written above. No file matches the second, so
    // its query is dropped and "a" loads.
    for (const auto& [query, file] : {std::pair{"/a?b", "a?b"}, std::pair{"/a?other=/x#part", "a"}}) {
        load("file://" + scratch.path() + query);
        EXPECT_EQ(content, file);
    }
}

TEST_F(LocalFile, ACopyOfARemoteFileSavesTheConnection)
{
    setenv("HOME", scratch.path().c_str(), 1);
    // Names under .invalid never resolve, so success means that the copy was read.
    scratch.write("WWW/ftp/far.invalid/pub/a.txt", "copy");
    EXPECT_EQ(load("ftp://far.invalid/pub/a.txt"), HT_LOADED);
    EXPECT_EQ(content, "copy");
}

TEST_F(LocalFile, OnlyRegularFilesLoad)
{
    // A plain open for reading blocks on a pipe without a writer, so the load must refuse it
    // instead of waiting.
    mkfifo(scratch.path("pipe").c_str(), S_IRWXU);
    for (const std::string& path : {scratch.path(), scratch.path("pipe"), scratch.path("missing")}) {
        EXPECT_EQ(load("file://" + path), -LoadError::Forbidden);
        EXPECT_THAT(newMessages(), HasSubstr("Can't access requested file."));
    }
}

TEST_F(LocalFile, AnImpossibleConversionIsReported)
{
    EXPECT_EQ(load("file://" + scratch.write("a.html", "text"), HTAtom_for("audio/basic")), HT_LOADED);
    EXPECT_THAT(messages(), HasSubstr("Sorry, can't convert from text/html to audio/basic."));
}

TEST_F(LocalFile, EscOrAReadErrorLeavesTheLoadCutShort)
{
    const std::string address = "file://" + scratch.write("long", std::string(100000, 'x'));
    load(address);
    EXPECT_EQ(content.size(), 100000u);
    EXPECT_FALSE(loadCutShort);

    screen.press(kbEsc);
    EXPECT_EQ(load(address), HT_LOADED);
    EXPECT_THAT(content.size(), testing::AllOf(testing::Gt(0u), testing::Lt(100000u)));
    // The flag is reset here so that the check below sees only what the read error sets.
    EXPECT_TRUE(std::exchange(loadCutShort, false));

    // A directory can be opened for reading, but reading from it fails.
    File unreadable(open(scratch.path().c_str(), O_RDONLY));
    HTFileCopy(unreadable, *recordingStream(content));
    EXPECT_TRUE(loadCutShort);
    EXPECT_THAT(messages(), HasSubstr("could not be read"));
}

} // namespace
