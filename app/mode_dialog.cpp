/*
 * Shows one mode word in a dialog and changes it in place. The low four bits say what is allowed
 * and the four above them what is switched on; the button steps through the states by way of
 * nextMode(), and the sentence is then built anew from the word.
 */
#include "app/mode_dialog.h"

#include "base/dialogs.h"
#include "base/settings.h"
#include "base/text.h"
#include "ui/button.h"
#include "ui/static_text.h"

namespace {

constexpr int allowedBits = 0x0F;
constexpr int enabledBits = 0x03;
constexpr int auditBits = Mode::CookieAudit | Mode::RefererAudit;
constexpr int stateShift = 4;
constexpr int monitoring = Mode::CookieAudit << stateShift;

/// Each allowed bit switches the state bit that belongs to it. Audited cookies take two steps on the way up:
/// off, monitoring, on.
int nextMode(int mode)
{
    // A mode of 0x02 becomes 0x22 and then 0x02 again, unless the cookie case below applies. The
    // allowed bits stay as they are.
    const int switched = (mode & allowedBits) << stateShift;
    if (switched != (monitoring | Mode::On) || (mode & switched) == switched)
        return mode ^ switched;
    // With neither state bit set, monitoring comes on; with only one, both are set; with both, the
    // XOR above has cleared them.
    return mode | (mode & switched ? switched : monitoring);
}

const char* stateOf(int mode)
{
    if (!(mode & ~auditBits))
        return "";
    // Tested before monitoring, because cookies that are on keep their monitoring bit.
    if (mode & Mode::Active)
        return " and ON";
    return mode & monitoring ? " but Monitoring" : " but OFF";
}

const char* enabledIf(bool enabled)
{
    return enabled ? "Enabled" : "Disabled";
}

class mHTTPDlg : public TDialog {
public:
    mHTTPDlg(std::string_view title, const char* label, int& word)
        : TDialog(74, 10, title), modeLabel(label), modeWord(word)
    {
        modeText = emplace<TVarText>({4, 2, 52, 3}, "");
        emplace<TStaticText>({4, 4, 52, 5}, formatted("(Auditing is %s.)", enabledIf(modeWord & auditBits)));
        // OK can send cmCancel because nothing is left to confirm: each change is already in
        // modeWord, and closing the dialog does not undo it.
        emplace<TButton>({29, 7, 45, 9}, "~O~K", cmCancel, bfDefault);
        // A word of 0 allows nothing, and nextMode() would leave it as it is.
        if (modeWord != 0)
            emplace<TButton>({54, 2, 70, 4}, "Change ~M~ode", cmChangeMode);
        updateModeText();
    }

    void handleEvent(TEvent& event) override
    {
        if (event.isCommand(cmChangeMode)) {
            modeWord = nextMode(modeWord);
            updateModeText();
            clearEvent(event);
        }
        TDialog::handleEvent(event);
    }

private:
    void updateModeText()
    {
        modeText->setText(formatted("HTTP %s Mode%s is %s%s.", modeLabel,
                                    modeLabel[0] == 'R' ? " (refmode)" : "",
                                    enabledIf(modeWord & enabledBits), stateOf(modeWord)));
    }

    const char* modeLabel;
    int& modeWord;
    TVarText* modeText;
};

} // namespace

void manageMode(std::string_view name, const char* label, int& modeWord)
{
    mHTTPDlg dialog("Manage " + std::string(name), label, modeWord);
    runModal(dialog);
}
