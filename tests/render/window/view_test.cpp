/*
 * Drives real windows by keys, commands and direct calls to their views, and judges them by the
 * painted screen, the view's position, the saved text and the messages. After open(), view() means
 * the newest window, and press() repaints so that the screen is current when a test reads it. Some
 * tests call newMessages() beforehand to drop older words. Those that limit the process or stop it
 * do so in a child process.
 */
#include "tests/render/window/view_fixture.h"

#include "base/commands.h"
#include "base/settings.h"
#include "tests/support/child_process.h"
#include "tests/support/exfat_mount.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using testing::HasSubstr;

/// The descriptors that the process has open.
int openDescriptors()
{
    int count = -1; // The listing's own.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class View : public ViewTest {
protected:
    /// A hundred lines, numbered as the view counts them, with a link on every 30th from the 5th on.
    void openNumberedLines()
    {
        std::string page = "<pre>";
        for (int line = 1; line < 100; ++line) {
            const std::string text = "line " + std::to_string(line);
            page += (line % 30 == 5 ? "<a href=x>" + text + "</a>" : text) + '\n';
        }
        open(page);
    }

    void press(uint16_t keyCode)
    {
        TEvent event = TEvent::key(keyCode);
        application.handleEvent(event);
        application.paintNow();
    }

    TPoint placeOf(std::string_view text)
    {
        const size_t at = screenText().find(text);
        EXPECT_NE(at, std::string::npos) << text << " is not in\n" << screenText();
        // A row of the screen's text is 80 cells and a line break: position 170 is column 170 % 81
        // = 8 of row 170 / 81 = 2.
        return {static_cast<int>(at % 81), static_cast<int>(at / 81)};
    }

    int colorOf(std::string_view text)
    {
        const TPoint at = placeOf(text);
        return screen.cell(at.x, at.y).attribute;
    }
};

TEST_F(View, ColoursTextLinksAndHits)
{
    open("plain <a href=x>current one</a> <a href=y>other</a> word one");
    EXPECT_EQ(colorOf("plain"), 0x1E);
    EXPECT_EQ(colorOf("current"), 0x7B);
    EXPECT_EQ(colorOf(" other"), 0x1E);
    EXPECT_EQ(colorOf("other"), 0x1B);

    // The first hit lies inside the current link, which takes its own colour back when the second
    // search moves on to the plain text. The blanks behind "one" single out the word that ends the
    // page.
    view().search("one");
    EXPECT_EQ(colorOf("one other"), 0x7C);
    view().search("one");
    EXPECT_EQ(colorOf("one other"), 0x7B);
    EXPECT_EQ(colorOf("one   "), 0x1C);

    contrast = 3;
    view().drawView();
    EXPECT_EQ(colorOf("one   "), 0x87);
    EXPECT_EQ(colorOf("other"), 0x0F);
}

TEST_F(View, KeysMoveAmongLinksAndPages)
{
    openNumberedLines();
    const int first = 5;
    const int lastPage = view().limit.y - view().size.y;
    const int shift = placeOf("line 5").y - view().makeGlobal({}).y - first;
    const struct {
        uint16_t key;
        int region;
        int top;
    } steps[] = {
        {characterKey('j'), 1, 35 + shift}, {kbTab, 2, 65 + shift},
        {characterKey('2'), 3, lastPage},   {characterKey('J'), 0, first + shift},
        {kbShiftTab, 3, lastPage},          {characterKey('k'), 2, 65 + shift},
        {characterKey('7'), 0, 0},          {characterKey(' '), 1, 20},
        {characterKey('3'), 1, 40},         {characterKey('9'), 1, 20},
        {characterKey('1'), 3, lastPage},
    };
    for (const auto& [key, region, top] : steps) {
        press(key);
        EXPECT_EQ(view().position().anchorIndex, region) << std::hex << key;
        EXPECT_EQ(view().position().topLine, top) << std::hex << key;
    }
}

TEST_F(View, TabGetsPastInvisibleRegionsAtTheTopOfTheView)
{
    const std::string filler(50, '\n');
    // Regions 1 and 2 have no text and share one place, yet each Tab must get one further. The
    // filler behind the last link leaves room for it to reach the top.
    open("<pre><a href=x>first</a>" + filler + "<a name=a></a><a name=b></a><a href=y>last</a>" + filler);
    for (int region = 1; region <= 3; ++region) {
        press(kbTab);
        EXPECT_EQ(view().position().anchorIndex, region);
    }
}

TEST_F(View, HitsOnlyTheCellsOfALink)
{
    open("<a href=x>first</a> and <a href=y>second</a> link");
    const TPoint second = view().makeLocal(placeOf("second"));
    // The word covers columns 0 to 5. A hit makes region 1 current, and the misses that follow
    // leave it so.
    for (const auto& [columns, hit] : {std::pair(-1, false), {0, true}, {5, true}, {6, false}, {40, false}})
        EXPECT_EQ(view().hitTest(second + TPoint{columns, 0}), hit) << columns;
    EXPECT_FALSE(view().hitTest({second.x, 20}));
    EXPECT_FALSE(view().hitTest({second.x, -3}));
    EXPECT_EQ(view().position().anchorIndex, 1);
}

TEST_F(View, EnablesTheCommandsThatTheRegionAllows)
{
    // A named place and a hidden field are regions that one can move to, but they cannot be
    // activated.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"no links", false, false},
        {"<a name=n>label</a>", true, false},
        {"<a href=x>link</a>", true, true},
        {"<form><input type=hidden name=h>x</form>", true, false},
        {"<form><input type=checkbox name=c></form>", true, true},
    };
    for (const auto& [page, next, activate] : cases) {
        open(page);
        EXPECT_EQ(TView::commandEnabled(cmNextAnchor), next) << page;
        EXPECT_EQ(TView::commandEnabled(cmActivateAnchor), activate) << page;
    }
}

TEST_F(View, SearchGoesOnFromItsHitAndThenStartsOver)
{
    openNumberedLines();
    view().search("line 50");
    const int top = view().delta.y;
    EXPECT_EQ(view().makeLocal(placeOf("line 50")).y, 0);
    view().search("line 5");
    EXPECT_EQ(colorOf("line 51"), 0x1C);
    EXPECT_EQ(view().delta.y, top);

    view().search("line 40");
    EXPECT_THAT(newMessages(), HasSubstr("line 40"));
    view().search("line 40");
    EXPECT_EQ(colorOf("line 40"), 0x1C);
}

TEST_F(View, ALooseFindTakesAnAccentedCapitalForItsSmallLetter)
{
    // In the heading the formatter makes the capitals; in the paragraph the page already has them.
    for (const char* html : {"<h1>caf&eacute;</h1>", "<p>CAF&Eacute;"}) {
        open(html);
        view().search("caf\x82");
        EXPECT_EQ(colorOf("CAF\x90"), 0x1C) << html;
    }
}

TEST_F(View, SavesAndPrintsHostText)
{
    open("<h6>eight</h6><h1>caf&eacute;</h1>");
    // Leading blanks are saved as tabs of eight columns: the view is 78 wide, so the heading's
    // four letters start at (77 - 4) / 2 = 36, which is four tabs and four blanks.
    EXPECT_THAT(savedText(), testing::AllOf(HasSubstr("\n\teight\n"), HasSubstr("\n\t\t\t\t    CAFÉ\n")));
    EXPECT_EQ(savedText(true), savedText() + '\f');

    // The device opens but refuses what is written to it; the other path cannot be opened at all.
    for (const char* name : {"/dev/full", "/no/such/directory"}) {
        view().saveRendering(name, false);
        EXPECT_THAT(newMessages(), testing::AllOf(HasSubstr("saving"), HasSubstr(name)));
    }
}

TEST_F(View, ReportsALineFileThatCannotBeReadOnce)
{
    open("text");
    for (const std::string& name : scratch.names())
        ASSERT_TRUE(!name.starts_with("QVL") || truncate(scratch.path(name).c_str(), 0) == 0);
    newMessages();
    screenText();
    EXPECT_THAT(newMessages(), HasSubstr("reading"));
    view().drawView();
    screenText();
    EXPECT_THAT(newMessages(), testing::Not(HasSubstr("reading")));
}

TEST_F(View, ALineFileThatCannotBeMadeStopsTheProgramAtOnce)
{
    const auto makeOneOnAFailingDisk = [] {
        // Made before the system call is refused, so that the failure strikes the line file. Exit
        // code 1 means that the refusal could not be set up, and 0 that the line file was made
        // after all.
        const TTempName holdsThePlace;
        if (!refuseSystemCall(SYS_openat, EIO))
            std::exit(1);
        const LineFile lines;
        std::exit(0);
    };
    EXPECT_EXIT(makeOneOnAFailingDisk(), testing::ExitedWithCode(21), "Error while creating file");
}

TEST_F(View, KeptPagesStayOnAFileSystemThatNumbersItsFilesAfresh)
{
    const ExfatMount exfat(scratch, "umask=022");
    if (exfat.whyNot)
        GTEST_SKIP() << *exfat.whyNot;
    if (!dropInodeCaches())
        GTEST_SKIP() << "the kernel does not let its caches be dropped";
    tempdir = exfat.point;

    // A page, and the answer to a form, which is never loaded again; neither has its source any more.
    open("<p>Kept page");
    const std::string answer = scratch.write("answer.html", "<p>Kept answer");
    open("<form method=post action=" + local_path_to_url(answer) + "><input type=submit></form>");
    control(0);
    TEvent submit = TEvent::command(cmActivateRegion);
    windows.back()->handleEvent(submit);
    // The submit command opened this window, not open(), so it is added by hand: the page is 0,
    // the form 1 and the answer 2.
    windows.push_back(static_cast<TURLWindow*>(TProgram::deskTop->current));
    ASSERT_THAT(savedText(), HasSubstr("Kept answer"));
    // Without their sources, these two can only be shown again from what the program kept.
    ASSERT_TRUE(removeFile(scratch.path("page0.html")) && removeFile(answer));

    // With the caches gone, the files that the pages are kept in get new numbers. The narrower
    // windows below then make the program format the pages from those files again.
    ASSERT_TRUE(dropInodeCaches());
    newMessages();
    for (TURLWindow* window : windows)
        window->locate({0, 0, 60, TProgram::deskTop->size.y});
    reformatResizedWindows();
    for (const auto& [window, text] :
         {std::pair(windows[0], "Kept page"), std::pair(windows[2], "Kept answer")}) {
        EXPECT_EQ(window->view->size.x, 58) << text;
        EXPECT_THAT(window->view->getURL(), testing::Not(HasSubstr("ERROR.HTM"))) << text;
        window->view->saveRendering(scratch.path("saved"), false);
        EXPECT_THAT(scratch.read("saved"), HasSubstr(text));
    }
    // Nor is the form's page, whose source is still there, loaded again: the Messages window tells of no
    // lost file and no failed load.
    EXPECT_THAT(newMessages(), testing::AllOf(testing::Not(HasSubstr("HText image")),
                                              testing::Not(HasSubstr("Cannot load"))));

    // The files still go, although the program held them open all the while.
    closeWindows();
    EXPECT_THAT(scratch.names("exfat"), testing::IsEmpty());
}

TEST_F(View, CachedPagesGiveWayWhenDescriptorsRunShort)
{
    constexpr int pages = 60;
    loaded = 1000;
    for (int page = 0; page <= pages; ++page)
        scratch.write("page" + std::to_string(page) + ".html",
                      "<a href=page" + std::to_string(page + 1) + ".html>onward</a>");
    // A lowered hard limit cannot be raised again without privilege, so it is set in a child.
    // Checks that fail there would not count here, so the findings come back as one string.
    const std::string outcome = inChildProcess([this] {
        // The cache keeps pages in what is left: here some thirty, but how many depends on how many
        // descriptors the process and a load take.
        const rlim_t limit = openDescriptors() + 46;
        const rlimit few{limit, limit};
        setrlimit(RLIMIT_NOFILE, &few);

        // Page after page in one window, each of which the cache would keep.
        if (!openDocumentWindow(local_path_to_url(scratch.path("page0.html"))))
            return std::string("refused the first window");
        for (int page = 1; page < pages; ++page) {
            TEvent follow = TEvent::command(cmActivateRegion);
            TProgram::deskTop->current->handleEvent(follow);
        }
        const std::string shown = static_cast<TURLWindow*>(TProgram::deskTop->current)->view->getURL();
        // Fewer than 60 documents show that pages gave way; more than descriptorsForAWindow must
        // be left for the next step to prove anything.
        const auto cached = std::ssize(documentList);
        std::string figures = shown.substr(shown.rfind('/') + 1) +
                              (cached < pages ? ", gave way" : ", kept all") +
                              (cached > descriptorsForAWindow ? "" : ", kept too few to tell");

        // All but one descriptor taken elsewhere, too few for any load: another window still opens, in place
        // of cached pages.
        std::vector<File> taken;
        // Opens until no descriptor is left, then gives one back.
        for (File next; (next = File(::open("/", O_PATH | O_CLOEXEC)));)
            taken.push_back(std::move(next));
        if (!taken.empty())
            taken.pop_back();
        newMessages();
        figures += openDocumentWindow(local_path_to_url(scratch.path("page60.html")))
                       ? ", opened"
                       : ", refused after: " + newMessages();
        // With nothing dropped, the new page would make the list cached + 1 long.
        return figures + (std::ssize(documentList) < cached + 1 ? ", gave way" : ", kept all");
    });
    EXPECT_EQ(outcome, "page59.html, gave way, opened, gave way");
}

TEST_F(View, WindowsTakeTheLowestFreeNumber)
{
    for (int count = 0; count < 10; ++count)
        open("page");
    EXPECT_EQ(windows[8]->number, 9);
    EXPECT_EQ(windows[9]->number, wnNoNumber);
    // The slot stays, as null, so closeWindows() does not destroy the window twice and
    // windows.size(), from which open() makes its file names, does not shrink.
    TProgram::deskTop->destroy(std::exchange(windows[2], nullptr));
    open("page");
    EXPECT_EQ(windows.back()->number, 3);
}

TEST_F(View, CompletesTheAddressOfAHost)
{
    networked = 0;
    // An HTTP address without a path gets a slash, in front of the query even if the query holds
    // one itself. For FTP a closing slash goes, unless it is the whole path.
    const std::pair<const char*, const char*> cases[] = {
        {"http://host", "http://host/"},          {"https://host?a=/b", "https://host/?a=/b"},
        {"http://host/dir/", "http://host/dir/"}, {"ftp://host/dir/", "ftp://host/dir"},
        {"ftp://host/", "ftp://host/"},           {"gopher://host", "gopher://host"},
    };
    for (const auto& [given, requested] : cases) {
        const TURLWindow window(given);
        const std::string words = newMessages();
        // The blank and the line end make the whole address match, not just its beginning.
        EXPECT_THAT(words, HasSubstr(std::string(" ") + requested + '\n'));
    }
}

} // namespace
