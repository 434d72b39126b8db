/*
 * Turns commands into calls on the application, and does the small jobs that wait for a quiet
 * moment. handleEvent() first finishes what an earlier command put off, then offers the event to
 * obey(), and hands it on to TApplication in either case. Destroying a window and viewing a file
 * are put off through windowToDestroy and fileToView: obey() fills such a slot, and the next
 * handleEvent() empties it. idle() refreshes the gadgets and passes on a waiting redraw notice.
 */
#include "app/gadgets.h"
#include "app/mode_dialog.h"
#include "app/quorvel.h"
#include "base/commands.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/messages_window.h"
#include "base/request.h"
#include "base/run_state.h"
#include "base/settings.h"
#include "render/window/url_window.h"
#include "ui/message_box.h"

#include <utility>

namespace {

void showAbout()
{
    constexpr int margin = 3;
    constexpr int halfHeight = 6;
    const TPoint desk = TProgram::deskTop->size;
    // Centred on the desktop: with 23 rows, the box runs from 5 to 18 and leaves 5 rows free above
    // and below.
    const TRect bounds(margin, desk.y / 2 - halfHeight, desk.x - margin, desk.y - desk.y / 2 + halfHeight);
    messageBoxRect(bounds, messageText(Message::Product) + messageText(Message::About),
                   mfInformation | mfOKButton);
}

void arrangeWindows(void (TDeskTop::*arrange)(const TRect&))
{
    hideMessages();
    (TProgram::deskTop->*arrange)(TProgram::deskTop->getExtent());
}

void prepareExit()
{
    heapCheckState |= debugen;
    message(TProgram::deskTop, evBroadcast, cmClose);
}

} // namespace

void TQuorvel::handleEvent(TEvent& event)
{
    // Must precede obey(), which may fill the same slots again.
    doDeferredWork();
    if (event.what == evNothing)
        reformatResizedWindows();
    else if ((event.what & evMessage) && obey(event.message))
        clearEvent(event);
    TApplication::handleEvent(event);
}

void TQuorvel::doDeferredWork()
{
    // Each slot is emptied before its content is used, so a handleEvent() called from within would
    // not do the work twice.
    deskTop->destroy(std::exchange(windowToDestroy, nullptr));
    if (const auto file = std::exchange(fileToView, std::nullopt))
        runViewer(*file);
}

bool TQuorvel::obey(const MessageEvent& message)
{
    // clang-format off
    switch (message.command) {
    // False leaves the event uncleared, so TApplication still gets cmQuit, after the desktop has
    // had its cmClose.
    case cmQuit:           prepareExit(); return false;
    case cmAbout:          showAbout(); return false;
    case cmTile:           arrangeWindows(&TDeskTop::tile); break;
    case cmCascade:        arrangeWindows(&TDeskTop::cascade); break;
    case cmMessages:       showMessages(); break;
    case cmOpenURL:        askForAddress(); break;
    case cmOpenLocal:      openChosenFile(); break;
    case cmHomePage:       openHomePage(); break;
    case cmHotlistOpen:    openHotlist(); break;
    // openHotlist() clears the flag again.
    case cmHotlistView:    reloadFlag = true; openHotlist(); break;
    case cmDosShell:       runShell(); break;
    case cmToggleTextMode: toggleTextMode(); break;
    case cmRefererMode:    manageMode("refmode", "Referer", refmode); break;
    case cmCookieMode:     manageMode("cookies", "Cookie", cookiemode); break;
    case cmSendMail:       sendMail(""); break;
    case cmMailDeveloper:  sendMail(QUORVEL_MAINTAINER "?subject=" + agentName + ' ' + agentVersion); break;
    case cmDeferredClose:  windowToDestroy = static_cast<TView*>(message.infoPtr); break;
    // infoPtr must point to a std::string here, and to a TView for cmDeferredClose.
    case cmViewExternal:   fileToView = *static_cast<const std::string*>(message.infoPtr); break;
    default:               return false;
    }
    // clang-format on
    return true;
}

void TQuorvel::idle()
{
    TApplication::idle();
    // The heap gadget walks the whole heap, which would slow a load down.
    const std::initializer_list<TGadget*> gadgets = {sockView, clockView, isPolling() ? nullptr : heapView,
                                                     diskView};
    for (TGadget* gadget : gadgets)
        if (gadget)
            gadget->update();

    // The one slot for a posted event is not to be overwritten; the notice can wait.
    if (redrawNotice.pending && !isPolling() && !hasPendingEvent()) {
        putEvent(TEvent::command(cmEnableNavigation, redrawNotice.view));
        redrawNotice.pending = false;
    }
}
