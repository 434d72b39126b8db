/*
 * Opens what the user names, whether as an argument, in a dialog or by a menu command. Addresses,
 * local paths and mail recipients are told apart here: paths become URLs, mail goes to sendMail(),
 * and the rest ends in openURL(). The callers here clear refererString before openURL(), since no
 * document led there. Addresses go into the history by way of rememberAddress(), which takes out
 * passwords.
 */
#include "WWW/parse.h"
#include "app/quorvel.h"
#include "base/dialogs.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/settings.h"
#include "base/text.h"
#include "platform/code_page.h"
#include "render/window/url_window.h"
#include "ui/button.h"
#include "ui/history.h"
#include "ui/static_text.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::string_view schemes[] = {
    "news:", "ftp:", "http:", "https:", "rlogin:", "file:", "telnet:", "nntp:", "mailto:"};

// Only the listed schemes count, colon included; processArg() takes anything else for a local
// path.
bool isAddress(std::string_view argument)
{
    return std::ranges::any_of(schemes,
                               [&](auto scheme) { return startsWithIgnoringCase(argument, scheme); });
}

std::string withScheme(const std::string& typed)
{
    const size_t mark = typed.find_first_of(":./@");
    const bool hasColonFirst = mark != typed.npos && typed[mark] == ':';
    // In "me:secret@host/" the colon comes before a password, which would be shown as part of a path.
    const bool beginsWithUser = contains(beforeFirst(typed, '/'), "@") && !isAddress(typed);
    return hasColonFirst && !beginsWithUser ? typed : "http://" + typed;
}

/// As it was typed, less its passwords, which can be told only once it has a scheme.
void rememberAddress(const std::string& typed)
{
    const std::string address = withScheme(typed);
    historyAdd(addressHistory,
               fromHostText(displayableAddress(address).substr(address.size() - typed.size())));
}

/// Keeps passwords out of the list.
class TAddressHistory : public THistory {
public:
    TAddressHistory(const TRect& bounds, TInputLine* inputLine)
        : THistory(bounds, inputLine, addressHistory), line(inputLine)
    {
    }

    void handleEvent(TEvent& event) override
    {
        // Kept from THistory, which knows nothing of passwords and would record the line as it
        // stands.
        if (event.isBroadcast(cmRecordHistory))
            rememberAddress(toHostText(withoutLeadingBlanks(line->text())));
        else
            THistory::handleEvent(event);
    }

private:
    TInputLine* line;
};

struct AddressAnswer {
    uint16_t button;
    std::string text; ///< In the host's code.
};

AddressAnswer runAddressDialog()
{
    TDialog dialog(74, 9, "Open URL");
    auto* const line = dialog.emplace<TInputLine>({5, 3, 68, 4}, maxInputLength);
    dialog.emplace<TLabel>({4, 2, 68, 3}, "~U~RL", line);
    dialog.emplace<TAddressHistory>({69, 3, 72, 4}, line);
    dialog.emplace<TButton>({6, 6, 20, 8}, "~O~pen", cmOK, bfDefault);
    dialog.emplace<TButton>({30, 6, 44, 8}, "~D~ownload", cmYes);
    dialog.emplace<TButton>({54, 6, 68, 8}, "~C~ancel", cmCancel);
    const uint16_t button = runModal(dialog);
    // Read while the dialog that holds the line still exists.
    return {button, toHostText(withoutLeadingBlanks(line->text()))};
}

} // namespace

bool TQuorvel::openURL(std::string_view address)
{
    return openDocumentWindow(address);
}

void TQuorvel::openLocal(const std::string& path)
{
    refererString.reset();
    openURL(local_path_to_url(path));
}

void TQuorvel::openFirstDocuments(Arguments arguments)
{
    for (const char* argument : arguments)
        if (!isSwitch(argument))
            processArg(argument);
    // processArg() clears loadHome once a document has opened or mail was asked for, so the home
    // page also stands in when every document failed.
    if (loadHome && home)
        openHomePage();

    // Last of all, since a document that has loaded puts the Messages window away.
    for (const char* argument : arguments)
        if (isSwitch(argument))
            answerSwitch(argument);
}

void TQuorvel::processArg(std::string_view document)
{
    const bool isLocal = !isAddress(document);
    if (document.size() > (isLocal ? PATH_MAX : maxAddressLength)) {
        HTAlert("An argument is too long to be opened.");
        return;
    }
    std::string address(document);
    if (isLocal) {
        historyAdd(localFileHistory, fromHostText(document));
        address = local_path_to_url(address);
    }

    if (const auto recipient = mailRecipient(address)) {
        loadHome = false;
        // An empty recipient starts no mail, yet the home page is left out all the same.
        if (!recipient->empty())
            sendMail(*recipient);
        return;
    }
    refererString.reset();
    if (openURL(address)) {
        rememberAddress(address);
        loadHome = false;
    }
}

void TQuorvel::askForAddress()
{
    refererString.reset();
    const auto [button, typed] = runAddressDialog();
    if (button == cmCancel || typed.empty())
        return;

    if (const auto recipient = mailRecipient(typed)) {
        // Mail cannot be downloaded, so only the Open button sends it.
        if (button == cmOK && !recipient->empty())
            sendMail(*recipient);
        return;
    }
    downloadMode = button != cmOK;
    openURL(withScheme(typed));
    // The mode holds for this one call; left set, it would turn the next opening into a download.
    downloadMode = false;
}

// Also used by rdTMemo(), so files chosen for pasting share this history.
std::optional<std::string> TQuorvel::askForLocalFile()
{
    return askFileName(
        {.title = "Open Local", .label = "File", .button = fdOpenButton, .history = localFileHistory});
}

void TQuorvel::openChosenFile()
{
    if (const auto path = askForLocalFile())
        openLocal(*path);
}

void TQuorvel::openHomePage()
{
    if (!home) {
        capfprtf(stderr, Message::MissingSetting, "home=");
        return;
    }
    refererString.reset();
    openURL(*home);
}

void TQuorvel::openHotlist()
{
    if (hotlistfile)
        openLocal(*hotlistfile);
    else
        capfprtf(stderr, Message::MissingSetting, "hotlistfile=");
    // Cleared on both paths, so that a missing hotlist leaves no reload behind for the next
    // document.
    reloadFlag = false;
}
