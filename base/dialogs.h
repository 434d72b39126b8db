/// Running dialogs, and the ones that several folders need. Titles and labels are screen text.
#pragma once

#include "base/commands.h"
#include "ui/file_dialog.h"
#include "ui/input_line.h"

#include <optional>

/// What the program's input lines hold at most.
constexpr int maxInputLength = 1023;

/// Runs the dialog on the desktop and gives the command that ended it. No cached document is freed meanwhile.
uint16_t runModal(TDialog& dialog);

struct FileQuestion {
    std::string_view title;
    std::string_view label;
    FileDialogButton button = fdOKButton;
    HistoryList history = saveAsHistory;
    std::string_view proposal = {};    ///< A name to offer, in the host's code.
    std::string_view wildcard = "*.*"; ///< The files to list.
};

/// The full path in the host's code; nothing after Cancel or when only blanks were typed.
std::optional<std::string> askFileName(const FileQuestion& question);

struct LineQuestion {
    std::string_view title;
    std::string_view label;
    std::string_view preset = {}; ///< Screen text, cut to what the line holds.
    std::optional<HistoryList> history = {};
};

/// A small dialog with one input line, OK and Cancel. Gives the screen text as typed; nothing after Cancel.
std::optional<std::string> askLine(const LineQuestion& question);

/// Shows a star for every character.
class TPasswordInputLine : public TInputLine {
public:
    using TInputLine::TInputLine;

protected:
    char shownAs(char) const override { return '*'; }
};
