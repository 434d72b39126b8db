#include "net/save.h"

#include "WWW/file.h"
#include "WWW/hooks.h"
#include "base/request.h"
#include "base/settings.h"
#include "net/transfer.h"
#include "platform/keys.h"
#include "tests/support/caught_body.h"
#include "tests/support/desktop.h"

#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class Saving : public DesktopTest {
protected:
    Saving() { EXPECT_EQ(chdir(scratch.path().c_str()), 0); }

    static void save(std::string_view address, std::string_view bytes)
    {
        HTSaveFileAs({}, HTAnchor_newUnlisted(address).get(), nullptr)->write(bytes);
    }
};

TEST(ProposedFileName, IsShortAndHarmless)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"http://h/my file.tar.gz", "my_file_tar.gz"},
        {"http://h/readme", "readme."},
        {"http://h/a-very-long-name-indeed", "a-very-long-nam."},
        {"http://h/a-very-long-name-indeed.extension", "a-very-long-nam.exten"},
        {"http://h/get.zip?from=/a/b", "get.zip"},
        {"http://h/dir/", ""},
        {"news:article", ""},
        {"http://h/.zshrc", "_.zshrc"},
        {"http://h/..", "_."},
        {"http://h/c:..\\$(x)*\x1B", "c__.___x_"},
    };
    for (const auto& [address, name] : cases)
        EXPECT_EQ(proposedFileName(address), name) << address;
}

TEST_F(Saving, EnterAcceptsTheProposalAndEscSavesNothing)
{
    screen.whenIdle([&] {
        EXPECT_THAT(screen.text(), HasSubstr("ftp://me@h/data.bin"));
        EXPECT_THAT(screen.text(), HasSubstr("Save file as"));
    });
    screen.press(kbEnter);
    save("ftp://me:secret@h/data.bin", "bytes");
    screen.press(kbEsc);
    save("http://h/unwanted.bin", "bytes");

    EXPECT_THAT(scratch.names(), ElementsAre("data.bin"));
    EXPECT_EQ(scratch.read("data.bin"), "bytes");
    EXPECT_FALSE(loadCutShort);
}

TEST_F(Saving, ALocalFileIsNotEmptiedBySavingItOntoItself)
{
    HTLocalFileName = scratch.write("own.bin", "precious");
    screen.press(kbEnter);
    save("file:///own.bin", "");
    EXPECT_EQ(scratch.read("own.bin"), "precious");
    EXPECT_TRUE(loadCutShort);
}

TEST_F(Saving, AFailedWriteIsReportedOnce)
{
    debugen = 1;
    StreamPtr writer = FileWriter_new(File::create("/dev/full"));
    writer->write("four");
    const std::string report = messages();
    writer->put('x');
    writer.reset();

    EXPECT_THAT(report, HasSubstr("debugen:  WRITE, inf = 4, err = 0.\n"));
    EXPECT_EQ(messages(), report);
    EXPECT_TRUE(loadCutShort);
}

TEST(NetworkCopy, APageIsPassedOnABufferAtATime)
{
    const std::pair<int, std::vector<size_t>> cases[] = {{100, {15000, 15000, 10000}},
                                                         {0, std::vector<size_t>(8, 5000)}};
    for (const auto& [buffers, writes] : cases) {
        dnldbufs = buffers;
        s_bufalloc();
        CaughtBody body;
        int readsLeft = 8;
        copyToStream([&](std::span<char>) { return readsLeft-- > 0 ? 5000 : 0; },
                     *HTStreamStack(Format::html(), body.output, nullptr, nullptr));
        EXPECT_EQ(body.writes, writes);
    }
}

} // namespace
