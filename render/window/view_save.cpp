/// Save Rendering, Print Rendering and Clip View: the ways by which the lines leave a view.
#include "render/window/url_view.h"

#include "base/messages.h"
#include "base/text.h"
#include "platform/code_page.h"
#include "render/window/dialog_parts.h"
#include "render/window/text_output.h"
#include "ui/history.h"
#include "ui/program.h"
#include "ui/static_text.h"

namespace {

constexpr std::string_view saveLabel = " Save text as";

/// A plain text that came with CR LF has left a CR at the end of each of its lines.
std::string withoutCarriageReturns(std::string_view text)
{
    std::string result(text);
    std::erase(result, '\r');
    return result;
}

void putLine(TextOutput& output, const Line& line)
{
    constexpr int tabWidth = 8;
    const std::string text = withoutCarriageReturns(line.text);
    // Empty lines get no indentation, which would only be trailing blanks.
    if (!text.empty() && line.indent > 0) {
        // An indent of 19 becomes two tabs and three spaces.
        output.put(std::string(line.indent / tabWidth, '\t'));
        output.put(std::string(line.indent % tabWidth, ' '));
    }
    output.put(toHostText(text));
    output.put("\n");
}

void saveClipping(std::string_view text)
{
    const auto name = askFileName({.title = "Save Clipping", .label = saveLabel});
    if (!name)
        return;
    const std::string shownName = fromHostText(*name);
    TextOutput output(File::create(*name));
    if (!output.isOpen()) {
        capfprtf(stderr, Message::CreateFailed, shownName);
        return;
    }

    for (char c : text)
        output.put(c == '\r' || c == '\n' ? std::string(lineEnd) : toHostText({&c, 1}));

    // The result is kept so that the file is closed even after a failed flush, and a failed close
    // is reported first.
    const bool written = output.flush();
    if (!output.close()) {
        capfprtf(stderr, Message::FileWriteFailed);
    } else if (!written) {
        capfprtf(stderr, Message::WriteFailed, "***", shownName);
    } else {
        cap_fprintf(stdout, "quorvel:  %d characters written to file %.70s\n",
                    static_cast<int>(output.bytesPut()), shownName.c_str());
        // The name enters the history only after both steps have succeeded.
        historyAdd(localFileHistory, shownName);
    }
}

} // namespace

// An empty file name makes the user choose one. A name of nothing but blanks is given up without
// asking.
void TURLView::saveRendering(std::string_view fileName, bool printing)
{
    std::string name(withoutLeadingBlanks(fileName));
    if (fileName.empty())
        name = askFileName({.title = "Save Rendering", .label = saveLabel}).value_or("");
    if (name.empty())
        return;

    TextOutput output(File::create(name));
    int next = 0;
    for (; next < limit.y && output.isGood(); ++next) {
        const auto line = rendering->lineFile.read(next);
        if (!line) {
            capfprtf(stderr, Message::FileError, "reading", rendering->lineFile.name());
            // Leaving early keeps next below limit.y, which holds back the form feed. The lines
            // written so far remain in the file.
            break;
        }
        putLine(output, *line);
    }
    // The page is ejected only when the loop has gone through all lines.
    if (printing && next == limit.y)
        output.put("\f");
    if (!output.flush() || !output.close())
        capfprtf(stderr, Message::FileError, "saving", fromHostText(name));
}

void TURLView::printRendering()
{
    const auto device =
        askLine({"Print Rendering", "~D~evice to print to", fromHostText(printer), printerHistory});
    // The name was shown in screen characters, so it is converted back for the host.
    if (device)
        saveRendering(toHostText(*device), true);
}

void TURLView::clipView()
{
    std::string clipping;
    // Gathers the visible lines from the top one down, and stops early once memoRoom characters
    // have been reached.
    for (int next = delta.y; next < endOfVisibleLines() && clipping.size() < memoRoom; ++next) {
        const auto line = readLine(next);
        if (!line)
            return;
        // CRs inside the line are removed first, so that the one added here is the sole mark of a
        // line end in the memo.
        clipping += withoutCarriageReturns(line->text) + '\r';
    }

    const TPoint desktop = TProgram::deskTop->size;
    TDialog dialog(desktop.x, desktop.y - 2, "Clip View");
    TMemo* const memo = addMemo(dialog, {1, 2, dialog.size.x - 1, dialog.size.y - 4}, memoRoom, clipping);
    dialog.emplace<TLabel>({1, 1, 13, 2}, "Clip~b~oard:", memo);
    addButtons(dialog, {{"~P~aste", cmOK}, {"~S~ave As", cmYes}, cancelButton});

    const uint16_t result = runModal(dialog);
    // Pasting joins the lines, so "ab" and "cd" on two lines become "abcd"; an address broken
    // across lines is whole again. Save As keeps the line ends.
    if (result == cmOK)
        addToClipboard(withoutCarriageReturns(memo->text()));
    else if (result == cmYes)
        saveClipping(memo->text());
}
