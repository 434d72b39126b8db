/*
 * Checks documents below the level of markup: the bytes of the record file, the readers that take
 * them back, and the cache that holds finished documents. A document starts with HText_new, takes
 * text and records through the HText calls, and is complete after HText_endAppend; begin and load
 * give the two states. The cache tests share the globals documentList, loaded and reloadFlag, and
 * a DocumentLock keeps a document from being dropped. Tests that cripple the process, by limits or
 * refused system calls, run in a child.
 */
#include "WWW/hooks.h"
#include "base/hooks.h"
#include "base/request.h"
#include "base/settings.h"
#include "tests/render/document/document_fixture.h"
#include "tests/support/child_process.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace std::string_literals;
using testing::HasSubstr;

namespace {

class Documents : public DocumentTest {
protected:
    // The document is still loading and holds nothing but its first style; load goes through the
    // renderer and gives a finished one.
    static HText* begin(char name) { return HText_new(HTAnchor_findAddress("http://h/"s + name)->parent); }
    static HText* load(char name) { return render("", "http://h/"s + name); }

    /// The cached documents' names, oldest first.
    static std::string cached()
    {
        // Takes the last character of each address, so the names must be single letters.
        std::string names;
        for (const HText& text : documentList)
            names += text.anchor->address.view().back();
        return names;
    }
};

TEST_F(Documents, RecordFileHasItsFormat)
{
    HText* text = begin('a');
    const ChildRef form = HTAnchor_findChild(text->anchor.get(), "f");
    const ChildRef place = HTAnchor_findChild(text->anchor.get(), "p");
    HText_endForm(text);
    HText_appendText(text, "a\0\x1B\xE9\x85\xA9"s);
    HText_beginForm(text, form.get());
    HText_cpyInput(text, place.get(), {ControlType::Text, 0x0102, -1, 1});
    HText_beginSelect(text, "n");
    HText_appendOption(text, place.get(), true);
    HText_beginAnchor(text, place.get());
    // List, link and form are left open here, for HText_endAppend to close in that order.
    HText_beginSelect(text, "m");
    HText_endAppend(text);

    // Numbers take four bytes, low byte first: 0x0102 is written 2 1 0 0. Each use of an anchor
    // gets the next index, so place appears as 1, 2 and 3. In text a null byte is dropped and an
    // escape byte doubled.
    EXPECT_EQ(scratch.read(text->records.name()), "\033S\0\0\0\0"
                                                  "a\033\033\x82.\1.\1.(C)"
                                                  "\033F\0\0\0\0"
                                                  "\033It\1\0\0\0\2\1\0\0\xFF\xFF\xFF\xFF\1\0\0\0"
                                                  "\033Z\033o\2\0\0\0\033z\033a\033A\3\0\0\0"
                                                  "\033Z\033z\033a\033f"s);
    EXPECT_EQ(describe(text),
              "<S (Unstyled)>a\033\x82.~.~.(C)<F f><I t 258 -1 1 p><Z><o p><z><a><A p><Z><z><a><f>");
}

TEST_F(Documents, RecordsSurviveEveryBufferBoundary)
{
    // 23 bytes a round, so that the buffers end at every place in it.
    constexpr int rounds = 9000;
    HText* text = begin('a');
    const ChildRef place = HTAnchor_findChild(text->anchor.get(), "p");
    for (int i = 0; i < rounds; ++i) {
        // 27 is the escape byte's own code. Inside a number it must neither be doubled nor pass
        // for the start of a record.
        HText_cpyInput(text, place.get(), {ControlType::Radio, 1, 27, 3});
        HText_appendText(text, "x\033y");
    }
    HText_endAppend(text);
    EXPECT_TRUE(describe(text) == "<S (Unstyled)>" + repeated("<I r 1 27 3 p>x\033y", rounds));
}

TEST_F(Documents, ReaderCopesWithADamagedFile)
{
    const HText* text = load('a');
    const std::string name = text->records.name();
    // An unknown letter is skipped, index 0x07070707 has no anchor and so leads nowhere, and the
    // style record, cut off after two bytes of its number, ends the reading.
    scratch.write(name.substr(scratch.path().size() + 1), "a\033?b\033A\7\7\7\7c\033S\0\0"s);
    EXPECT_EQ(describe(text), "ab<A>c");

    // One that cannot be read, as on a failing disk.
    const std::string read = inChildProcess([&] {
        // The refusal holds for the whole process, hence the child. If it cannot be set up, the
        // answer differs from the expected one, and the test fails instead of passing unproved.
        if (!refuseSystemCall(SYS_pread64, EIO))
            return std::string("no filter");
        return std::string(RecordReader(text->records).next().kind == RecordKind::ReadError ? "failed"
                                                                                            : "read");
    });
    EXPECT_EQ(read, "failed");

    // One that was emptied, which the view then takes for lost.
    std::filesystem::resize_file(name, 0);
    EXPECT_EQ(describe(text), "");
}

TEST_F(Documents, ReadersTakeTurnsEachFromItsOwnPlace)
{
    HText* text = begin('a');
    for (int i = 0; i < 5000; ++i)
        HText_appendText(text, "word ");
    HText_endAppend(text);
    RecordReader first(text->records);
    RecordReader second(text->records);
    std::string firstText, secondText;
    for (Record one = first.next(), other = second.next(); one.kind != RecordKind::End;
         one = first.next(), other = second.next()) {
        firstText += one.text;
        secondText += other.text;
    }
    // The last round has already taken this reader to its end; asking once more must give End
    // again.
    EXPECT_EQ(second.next().kind, RecordKind::End);
    EXPECT_EQ(firstText, repeated("word ", 5000));
    EXPECT_EQ(secondText, firstText);
}

TEST_F(Documents, ReaderReadsTheFileThatWasMadeWhateverTookItsName)
{
    const auto replaceBy = [](const std::function<void(const std::string&)>& make) {
        return [make](const std::string& name) {
            std::filesystem::remove(name);
            make(name);
        };
    };
    // Another user's, when the test may make one.
    const std::string others = scratch.write("other", "Their text");
    if (geteuid() == 0) {
        ASSERT_EQ(chown(others.c_str(), otherUser, otherUser), 0);
    }
    const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
        {"removed", replaceBy([](const std::string&) {})},
        {"a second name",
         [](const std::string& name) { std::filesystem::create_hard_link(name, name + "2"); }},
        {"a link",
         replaceBy([&](const std::string& name) { std::filesystem::create_symlink(others, name); })},
        {"a FIFO", replaceBy([](const std::string& name) { mkfifo(name.c_str(), S_IRUSR | S_IWUSR); })},
        {"another file",
         replaceBy([&](const std::string& name) { std::filesystem::copy_file(others, name); })},
        {"another record file of the user's",
         [](const std::string& name) {
             std::filesystem::rename(render("<p>Other page", "http://h/o")->records.name(), name);
         }},
    };
    for (const auto& [replacement, replace] : cases) {
        const HText* text = render("<p>Kept page");
        const std::string records = describe(text);
        replace(text->records.name());
        // describe makes a new reader after the change, so the document must reach its file by
        // other means than the name.
        EXPECT_EQ(describe(text), records) << replacement;
        freeAllDocuments();
    }

    // A file that is mounted onto the name. A mount takes a namespace of this test's own.
    if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
        const HText* text = render("<p>Kept page");
        const std::string records = describe(text);
        ASSERT_EQ(mount(others.c_str(), text->records.name().c_str(), nullptr, MS_BIND, nullptr), 0);
        EXPECT_EQ(describe(text), records);
        // A name that is a mount point cannot be unlinked, so the mount goes before the document
        // is freed.
        umount(text->records.name().c_str());
    }
}

TEST_F(Documents, FullDiskStopsTheProgram)
{
    const auto renderOnFullDisk = [](const std::string& html) {
        TProgram::application = nullptr;
        // A file may grow to 4 bytes, less than the 6 of one style record, so even the short page
        // cannot be written. With SIGXFSZ ignored, the write returns an error instead of the
        // signal killing the process. EXPECT_EXIT runs all this in a child, so the limit does not
        // reach other tests.
        const rlimit limit = {4, 4};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        render(html);
    };
    EXPECT_EXIT(renderOnFullDisk(std::string(20000, 'x')), testing::ExitedWithCode(15), "");
    EXPECT_EXIT(renderOnFullDisk("short"), testing::ExitedWithCode(11), "");
}

TEST_F(Documents, CacheKeepsTheLockedAndTheMostRecent)
{
    loaded = 3;
    const DocumentLock shown(load('a'));
    HText* second = load('b');
    load('c');
    // Selecting b makes it more recent than c. Loading d then exceeds the limit of three; a is
    // older but locked, so c goes.
    EXPECT_TRUE(HText_select(second));
    load('d');
    EXPECT_EQ(cached(), "abd");
    EXPECT_THAT(messages(), HasSubstr("http://h/c"));
    EXPECT_EQ(scratch.names().size(), 3u);

    // With a block of the reserve gone, the limit of three no longer protects b and d: both are
    // unlocked and make way for e.
    const Shortage shortage(1);
    load('e');
    EXPECT_EQ(cached(), "ae");
}

TEST_F(Documents, ReloadedDocumentIsNotReusedAndGoesWithItsLastLock)
{
    DocumentLock shown(load('a'));
    DocumentLock clone = shown;
    load('b');
    reloadFlag = true;
    // The refusal under reloadFlag marks the document for good, so it is refused below even with
    // the flag cleared. The copied lock counts as a second one, and the document stays until both
    // are gone.
    EXPECT_FALSE(HText_select(shown.get()));
    reloadFlag = false;
    EXPECT_FALSE(HText_select(shown.get()));

    shown = {};
    EXPECT_EQ(cached(), "ab");
    clone = {};
    EXPECT_EQ(cached(), "b");
}

TEST_F(Documents, OlderDocumentOfAnAnchorTakesOverAndKeepsItsLinks)
{
    HText* older = render("<a href=x>");
    // Both pages have the same address; freeing the newer must not take the anchor or the links
    // that the older still uses.
    HText_free(render("<a href=y>"));
    EXPECT_EQ(HTAnchor_document(older->anchor.get()), older);
    EXPECT_THAT(describe(older), HasSubstr("<A x>"));
}

TEST_F(Documents, FreedDocumentTakesItsAnchorsAlong)
{
    HText_free(render("<title>Page</title><a href=#top>.</a><a href=other title=Other>"));
    // The lookup finds no old anchor left and makes a new one, which has no title.
    for (const char* address : {"http://h/d/page", "http://h/d/other"})
        EXPECT_EQ(HTAnchor_title(HTAnchor_findAddress(address)->parent), nullptr) << address;
}

TEST_F(Documents, LoadingDocumentSurvivesAReleaseButAFailedOneDoesNotStay)
{
    load('a');
    HText* loading = begin('b');
    // The first call frees a. The second finds only the document still loading, which it must not
    // touch.
    EXPECT_TRUE(releaseCachedDocument());
    EXPECT_FALSE(releaseCachedDocument());
    EXPECT_FALSE(HText_select(loading));

    // A finished document survives HText_abandon; one still loading, like d, is dropped.
    HText_abandon(load('c'));
    EXPECT_EQ(cached(), "c");
    HText_abandon(begin('d'));
    EXPECT_EQ(cached(), "c");
}

TEST_F(Documents, ReportOfAFreedDocumentHidesThePassword)
{
    HText_free(render("", "ftp://me:secret@h/"));
    EXPECT_THAT(messages(), testing::AllOf(HasSubstr("ftp://me"), testing::Not(HasSubstr("secret"))));
}

} // namespace
