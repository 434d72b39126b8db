/// The dialog that asks for a file name while the user browses directories. It ends with cmOK or cmCancel,
/// and never changes the current directory. File names go in and come out in the host's code.
#pragma once

#include "ui/dialog.h"

class TFileList;
class TInputLine;

enum FileDialogButton { fdOKButton, fdOpenButton };

class TFileDialog : public TDialog {
public:
    /// `wildcard` chooses the files listed. A name without '*' and '?' is offered instead: see proposeName().
    /// The title and the label are screen text. The dialog is centred.
    TFileDialog(std::string_view wildcard, std::string_view title, std::string_view label,
                FileDialogButton button, int historyId);

    /// Offers a name, which Enter accepts just as it is.
    void proposeName(std::string_view name);

    /// The full path that was chosen; empty when the line held nothing but blanks.
    std::string getFileName() const;

    void handleEvent(TEvent& event) override;
    bool valid(uint16_t command) override;

private:
    void browse(const std::string& newDirectory, const std::string& newWildcard);
    void offer(const std::string& name);
    void offerDefault();
    bool holdsOffer() const;

    TInputLine* nameLine;
    TFileList* fileList;
    std::string directory;
    std::string wildcard = "*.*";
    std::string offered;  ///< The name behind the line's text, which may lack some of its characters.
    std::string proposal; ///< Offered again in every directory.
};
