/*
 * Runs dialogs modally and turns their outcome into a command or an optional string. Both
 * questions go through runModal(), whose lock lasts just as long as the dialog is on the desktop.
 * The dialogs are local objects, so the answer is returned as a string of its own.
 */
#include "base/dialogs.h"

#include "base/memory.h"
#include "base/text.h"
#include "ui/button.h"
#include "ui/history.h"
#include "ui/program.h"
#include "ui/static_text.h"

uint16_t runModal(TDialog& dialog)
{
    const BusyLock lock;
    return TProgram::deskTop->execView(dialog);
}

std::optional<std::string> askFileName(const FileQuestion& question)
{
    TFileDialog dialog(question.wildcard, question.title, question.label, question.button, question.history);
    if (!question.proposal.empty())
        dialog.proposeName(question.proposal);
    if (runModal(dialog) == cmCancel)
        return std::nullopt;

    std::string name(withoutLeadingBlanks(dialog.getFileName()));
    if (name.empty())
        return std::nullopt;
    return name;
}

std::optional<std::string> askLine(const LineQuestion& question)
{
    TDialog dialog(50, 7, question.title);
    auto* const line = dialog.emplace<TInputLine>({6, 2, 44, 3}, maxInputLength);
    line->setText(question.preset);
    dialog.emplace<TLabel>({5, 1, 6 + cstrlen(question.label), 2}, question.label, line);
    if (question.history)
        dialog.emplace<THistory>({45, 2, 48, 3}, line, *question.history);
    dialog.emplace<TButton>({9, 4, 21, 6}, "~O~K", cmOK, bfDefault);
    dialog.emplace<TButton>({24, 4, 36, 6}, "~C~ancel", cmCancel);

    if (runModal(dialog) == cmCancel)
        return std::nullopt;
    // Unlike askFileName(), this returns an empty line as an empty string, which callers can tell
    // from Cancel.
    return line->text();
}
