/*
 * Turns the text of the name line into an absolute path and decides, when the user chooses OK,
 * whether to browse it, refuse it or end the dialog with it. A focused entry of the list reaches
 * the line through the cmFileFocused broadcast and offer(). The offered name is kept beside the
 * line's text, and holdsOffer() tells whether the user has typed something else. browse() changes
 * the directory and the wildcard together with the list.
 */
#include "ui/file_dialog.h"

#include "platform/code_page.h"
#include "platform/files.h"
#include "ui/button.h"
#include "ui/file_list.h"
#include "ui/history.h"
#include "ui/message_box.h"
#include "ui/static_text.h"

namespace {

constexpr int maxNameLength = 1023;

bool isWildcard(std::string_view name)
{
    return name.find_first_of("*?") != name.npos;
}

/// Of an absolute path.
std::string parentOf(const std::string& path)
{
    // At least the slash is kept: "/home/a" gives "/home", and "/etc" gives "/".
    return path.substr(0, std::max<size_t>(path.rfind('/'), 1));
}

void complain(const std::string& directory)
{
    messageBox("Cannot open the directory " + fromHostText(directory), mfError | mfOKButton);
}

} // namespace

TFileDialog::TFileDialog(std::string_view pattern, std::string_view dialogTitle, std::string_view label,
                         FileDialogButton button, int historyId)
    : TDialog(72, 19, dialogTitle)
{
    nameLine = emplace<TInputLine>({3, 3, 53, 4}, maxNameLength);
    emplace<TLabel>({2, 2, 56, 3}, label, nameLine);
    emplace<THistory>({53, 3, 56, 4}, nameLine, historyId);
    fileList = emplace<TFileList>({3, 6, 56, 14}, emplace<TScrollBar>({3, 14, 56, 15}));
    emplace<TLabel>({2, 5, 10, 6}, "~F~iles", fileList);
    emplace<TButton>({58, 3, 70, 5}, button == fdOpenButton ? "~O~pen" : "~O~K", cmOK, bfDefault);
    emplace<TButton>({58, 6, 70, 8}, "~C~ancel", cmCancel);
    emplace<TFileInfoPane>({1, 16, 71, 18}, *fileList);

    if (isWildcard(pattern))
        wildcard = pattern;
    else
        proposal = pattern;
    directory = currentDirectory().value_or("/");
    fileList->readDirectory(directory, wildcard);
    offerDefault();
}

void TFileDialog::proposeName(std::string_view name)
{
    proposal = name;
    offerDefault();
}

void TFileDialog::offer(const std::string& name)
{
    offered = name;
    nameLine->setText(fromHostText(name));
}

void TFileDialog::offerDefault()
{
    // Needed even with an empty proposal: it clears `offered`, so the wildcard shown next counts
    // as typed text and OK lists by it.
    offer(proposal);
    if (proposal.empty())
        nameLine->setText(fromHostText(wildcard));
}

bool TFileDialog::holdsOffer() const
{
    return !offered.empty() && nameLine->text() == fromHostText(offered).substr(0, maxNameLength);
}

std::string TFileDialog::getFileName() const
{
    const std::string_view text = nameLine->text();
    // Blanks before a typed name are dropped, while an offered name keeps its own. In a blank line
    // the search gives npos, which min() turns into the size, so the name is empty.
    const std::string name =
        holdsOffer() ? offered : toHostText(text.substr(std::min(text.find_first_not_of(' '), text.size())));
    if (name.empty())
        return name;
    const std::string path = holdsOffer() ? name : hostPath(name);
    return absolutePath(path.starts_with('/') ? path : directory + '/' + path);
}

void TFileDialog::browse(const std::string& newDirectory, const std::string& newWildcard)
{
    // On failure the directory and the wildcard stay as they were, and so still match the list.
    if (!fileList->readDirectory(newDirectory, newWildcard)) {
        complain(newDirectory);
        return;
    }
    directory = newDirectory;
    wildcard = newWildcard;
    offerDefault();
    drawView();
}

void TFileDialog::handleEvent(TEvent& event)
{
    TDialog::handleEvent(event);
    if (event.isBroadcast(cmFileFocused) && fileList->focusedEntry()) {
        offer(fileList->focusedEntry()->name);
        drawView();
    }
}

bool TFileDialog::valid(uint16_t command)
{
    const std::string path = command == cmOK ? getFileName() : "";
    if (path.empty())
        return true;
    const std::string name = path.substr(path.rfind('/') + 1);
    if (isDirectory(path)) {
        browse(path, wildcard);
    } else if (!holdsOffer() && isWildcard(name)) {
        browse(parentOf(path), name);
    } else if (!isDirectory(parentOf(path))) {
        complain(parentOf(path));
    } else {
        // The history gets the whole path, which is good from any directory.
        offer(path);
        return TDialog::valid(command);
    }
    // Keeps execute() running, so the user can go on choosing.
    return false;
}
