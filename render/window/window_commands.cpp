#include "render/window/url_window.h"

#include "WWW/parse.h"
#include "base/dialogs.h"
#include "base/messages.h"
#include "base/messages_window.h"
#include "base/request.h"
#include "base/scoped_value.h"
#include "base/text.h"
#include "render/window/hooks.h"
#include "render/window/room.h"

void TURLWindow::handleEvent(TEvent& event)
{
    if (event.what == evMouseDown && event.mouse.buttons == mbRightButton) {
        // The command goes to the window that has the focus.
        select();
        putEvent({.what = evMessage, .mouse = {}, .keyDown = {}, .message = {cmCloneWindow}});
        clearEvent(event);
    }
    if ((event.what & evMessage) && view && obeyCommand(event.message.command, event.message.infoPtr))
        clearEvent(event);

    const bool zooms = event.isCommand(cmZoom);
    TWindow::handleEvent(event);
    if (zooms)
        reformatResizedWindows();
}

/// False for a command that is to be passed on.
bool TURLWindow::obeyCommand(uint16_t command, void* information)
{
    switch (command) {
    case cmClose:
        releaseDocuments();
        updateCommands(false);
        hideMessages();
        return false;
    case cmReceivedFocus:
    case cmEnableNavigation:
        if (information == view)
            updateCommands(true);
        return command == cmEnableNavigation;
    case cmCloneWindow:
        openClone();
        return false;
    case cmGoTo:
        return goTo();
    case cmActivateRegion:
    case cmDownloadRegion: {
        const ScopedValue download(downloadMode, command == cmDownloadRegion);
        activateRegion();
        return true;
    }
    case cmGoBack:
        if (history.getCount() > 1)
            goBackTo(history.getCount() - 2);
        else
            capfprtf(stderr, Message::NoPriorDocument);
        return true;
    case cmLinkRequest:
        recordJump(*static_cast<const TVisitedURL*>(information));
        return true;
    case cmSearchIndex:
        searchIndex();
        return true;
    case cmSaveSource:
        saveSource();
        return true;
    case cmReloadCurrent:
        reload();
        return true;
    default:
        return false;
    }
}

void TURLWindow::activateRegion()
{
    const TRegion* const region = view->currentRegion();
    if (!region)
        return;
    if (region->type == ControlType::Link || region->type == ControlType::Submit)
        return follow(*region);

    TCtrl& control = *findCtrl(*region);
    if (control.isTextLine() && view->edTLine(control) == cmSubmitForm)
        return follow(*region);
    if (downloadMode)
        return;

    switch (control.type) {
    case ControlType::Reset:
        return view->resetForm(*control.form);
    case ControlType::TextArea:
        return view->edTArea(control);
    case ControlType::Select:
        return view->selectDLG(control);
    case ControlType::Radio:
        return view->pushRB(control);
    case ControlType::Checkbox:
        return view->toggleCB(control);
    default:
        return;
    }
}

/// A link is loaded into this window, the answer to a form into a new one.
void TURLWindow::follow(const TRegion& region)
{
    auto target = targetOf(region, false);
    if (!target) {
        capfprtf(stderr, Message::NoDestination);
        return;
    }
    if (target->refuseIfTooLong())
        return;
    refererString = displayableAddress(beforeLast(view->getURL(), '#'));

    if (region.type != ControlType::Link) {
        const ScopedValue post(postFlag, target->method == Method::Post);
        const ScopedValue body(postBody, std::move(target->body));
        openDocumentWindow(target->address);
        return;
    }

    lastVisit().position = view->position();
    const auto recipient = mailRecipient(target->address);
    if (!recipient)
        URLoader({std::move(target->address)});
    else if (!recipient->empty())
        requestMail(*recipient);
}

void TURLWindow::reload()
{
    const ScopedValue fresh(reloadFlag, true);
    setReferer(lastVisit());
    if (URLoader({view->getURL()}) == Outcome::Shown) {
        popHistory(2);
        comeToFront();
    }
}

void TURLWindow::saveSource()
{
    const ScopedValue download(downloadMode, true);
    setReferer(lastVisit());
    URLoader({view->getURL()});
}

void TURLWindow::searchIndex()
{
    if (!searchable()) {
        capfprtf(stderr, Message::NotSearchable, "N");
        return;
    }
    if (!hasRoomFor())
        return;
    const auto words = askLine({"Searchable Index", "~E~nter a Search String", {}, searchHistory});
    if (!words)
        return;

    const HText& index = *view->document().get();
    setReferer(lastVisit());
    URLoader(
        {.address = view->getURL(), .query = Query{fromScreenText(*words, index.code), index.anchor.get()}});
}
