/// The Send Mail dialog.

#include "app/quorvel.h"

#include "base/dialogs.h"
#include "base/settings.h"
#include "base/text.h"
#include "net/smtp.h"
#include "platform/code_page.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/memo.h"
#include "ui/message_box.h"
#include "ui/scroll_bar.h"
#include "ui/static_text.h"

namespace {

constexpr int fieldLength = 1022;
// bodyLength, pasteLimit and the padding in pasteFile() belong together: a body of 4093 characters
// and 2 blanks make 4095, just below the 4096 that rdTMemo() demands, and what comes back fits the
// memo again.
constexpr int bodyLength = 4093;
constexpr size_t pasteLimit = 4096;

class TMailDialog : public TDialog {
public:
    explicit TMailDialog(std::string_view mailto);

    Mail mail() const { return {to->text(), replyTo->text(), subject->text(), body->text()}; }
    void pasteFile();

private:
    TInputLine* addField(int row, std::string_view label);
    void prefill(std::string_view mailto);

    // These initializers run after the base class is built and before the constructor's body, so
    // the three fields join the dialog ahead of the message controls.
    TInputLine* to = addField(1, "~T~o:        ");
    TInputLine* replyTo = addField(3, "~R~eply-To:");
    TInputLine* subject = addField(5, "S~u~bject:");
    TMemo* body = nullptr;
};

TMailDialog::TMailDialog(std::string_view mailto) : TDialog(76, 22, "Send Mail")
{
    auto* vertical = emplace<TScrollBar>({73, 8, 74, 18});
    auto* horizontal = emplace<TScrollBar>({3, 18, 73, 19});
    body = emplace<TMemo>({3, 8, 73, 18}, horizontal, vertical, bodyLength);
    emplace<TLabel>({2, 7, 73, 8}, "~M~essage:", body);
    emplace<TButton>({7, 20, 21, 22}, "~S~end", cmOK);
    emplace<TButton>({31, 20, 45, 22}, "~P~aste File", cmYes);
    emplace<TButton>({54, 20, 68, 22}, "~C~ancel", cmCancel);
    prefill(fromHostText(mailto));
}

TInputLine* TMailDialog::addField(int row, std::string_view label)
{
    auto* line = emplace<TInputLine>({13, row, 73, row + 1}, fieldLength);
    emplace<TLabel>({2, row, 12, row + 1}, label, line);
    return line;
}

void TMailDialog::prefill(std::string_view mailto)
{
    if (mailto.empty())
        return;
    // The '?' is sought only from the '@' on: in "a@b?subject=Hi" it stands at 3, so the recipient
    // is "a@b" and the query "?subject=Hi". Without an '@' both searches give npos, which min()
    // turns into the size, and the whole text is the recipient.
    const size_t queryStart = std::min(mailto.find('?', mailto.find('@')), mailto.size());
    to->setText(mailto.substr(0, queryStart));

    constexpr std::string_view subjectKey = "subject=";
    const std::string_view query = mailto.substr(queryStart);
    // In that query the key is found at 1 and is 8 long, so the subject is everything from 9 on.
    if (const size_t key = findIgnoringCase(query, subjectKey); key != query.npos)
        subject->setText(query.substr(key + subjectKey.size()));

    replyTo->setText(fromHostText(mailaddr.value_or("")));
}

void TMailDialog::pasteFile()
{
    // With these in front, even a text of one character counts as text, and gets a line end before the file.
    const std::string padding = "  ";
    std::string text = padding + body->text();
    theApp->rdTMemo(text, pasteLimit);
    body->setText(std::string_view(text).substr(padding.size()));
}

} // namespace

void TQuorvel::sendMail(std::string_view recipient)
{
    TMailDialog dialog(recipient);
    // One dialog object serves all rounds, so what was typed survives a paste or a failed send.
    // Only Cancel or a successful smtpSend() ends the loop.
    for (uint16_t command; (command = runModal(dialog)) != cmCancel;) {
        if (command == cmYes)
            dialog.pasteFile();
        else if (smtpSend(dialog.mail()))
            return;
        // The dialog covers the Messages window, so it waits until the user has read the report.
        messageBox("Resume Send Mail dialog.", mfConfirmation | mfOKButton);
    }
}
