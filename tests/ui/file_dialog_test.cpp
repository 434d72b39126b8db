/*
 * Types into real file dialogs over a small tree of real files. Each choose() makes a new dialog,
 * so only the history carries over, and the queued text has to end with something that closes it.
 * Relative names start from the scratch directory, which the fixture makes the current one.
 */
#include "tests/support/scratch_directory.h"
#include "tests/ui/sample_application.h"
#include "ui/file_dialog.h"
#include "ui/history.h"

#include <unistd.h>

namespace {

constexpr int historyId = 9;

class FileDialog : public Ui {
protected:
    FileDialog()
    {
        for (const char* name : {"b.txt", "A.htm", "sub/inner.htm", "sub/\u65E5\u672C?.txt"})
            scratch.write(name, "text");
        EXPECT_EQ(chdir(scratch.path().c_str()), 0);
    }

    std::string choose(std::string_view wildcard)
    {
        TFileDialog dialog(wildcard, "Open", "File", fdOpenButton, historyId);
        return deskTop.execView(dialog) == cmOK ? dialog.getFileName() : "cancelled";
    }

    ScratchDirectory scratch;
};

TEST_F(FileDialog, GivesTheFullPathOfWhatIsTypedOrPicked)
{
    // \t goes to the list, where letters search for a name. Accepting a directory enters it and
    // keeps the dialog open: "su\r" enters sub, the next \r takes "../" back, and "a\r" picks
    // A.htm. After "missing/x" the second \r closes the message.
    const struct {
        const char* wildcard;
        std::string typed;
        std::string path;
    } cases[] = {
        {"*.*", "  new \x82.txt\r", scratch.path("new \u00E9.txt")},
        {"*.*", "sub\rx\r", scratch.path("sub/x")},
        {"*.*", "/etc/../x\r", "/x"},
        {"*.*", "\tb\r", scratch.path("b.txt")},
        {"*.*", "\tsu\r\ra\r", scratch.path("A.htm")},
        {"*.*", "sub/*.txt\r\t\x18\r", scratch.path("sub/\u65E5\u672C?.txt")},
        {"*.*", "  \r", ""},
        {"*.*", "missing/x\r\r\x1B", "cancelled"},
        {"\u65E5.zip", "\r", scratch.path("\u65E5.zip")},
        {"kept.zip", "sub\r\t\t\r", scratch.path("sub/kept.zip")},
    };
    for (const auto& each : cases) {
        screen.type(each.typed);
        EXPECT_EQ(choose(each.wildcard), each.path) << each.typed;
    }
    // The history keeps the full path, not what was typed.
    EXPECT_EQ(historyStr(historyId, 0), scratch.path("sub/kept.zip"));
}

TEST_F(FileDialog, ListsDirectoriesAndThenTheFilesThatMatch)
{
    for (int number = 0; number < 9000; ++number)
        scratch.write("z" + std::to_string(number) + ".htm", "");
    screen.whenIdle([&] {
        std::string column;
        for (int row = 9; row < 13; ++row)
            column += screen.row(row).substr(8, 7);
        EXPECT_EQ(column, "../    sub/   A.htm  z0.htm ");
    });
    press({kbTab, kbEnd, kbEnter});
    // Names sort as text, so z999 comes after z8999; the pattern ignores case.
    EXPECT_EQ(choose("*.HTM"), scratch.path("z999.htm"));
}

} // namespace
