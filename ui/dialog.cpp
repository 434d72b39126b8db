/*
 * Adds to a window the keys and commands that end a dialog, handling an event only after TWindow
 * has had it.
 */
#include "ui/dialog.h"

TDialog::TDialog(const TRect& bounds, std::string_view dialogTitle) : TWindow(bounds, dialogTitle)
{
    flags = wfMove | wfClose;
    growMode = 0;
    palette = wpGrayWindow;
}

TDialog::TDialog(int width, int height, std::string_view dialogTitle)
    : TDialog({0, 0, width, height}, dialogTitle)
{
    options |= ofCentered;
}

void TDialog::handleEvent(TEvent& event)
{
    TWindow::handleEvent(event);
    // Rewritten as a command, Esc reaches the loop below and ends the dialog just as a button's
    // cmCancel does.
    if (event.isKey(kbEsc))
        event = TEvent::command(cmCancel);
    if (event.isKey(kbEnter)) {
        message(this, evBroadcast, cmDefault);
        clearEvent(event);
    }
    for (uint16_t command : {cmOK, cmCancel, cmYes, cmNo}) {
        if (event.isCommand(command) && getState(sfModal)) {
            endModal(command);
            clearEvent(event);
        }
    }
}

bool TDialog::valid(uint16_t command)
{
    // Cancelling skips the window's own check, so a refusal there cannot keep the dialog open.
    if (command == cmCancel)
        return true;
    if (!TWindow::valid(command))
        return false;
    if (command != cmValid)
        message(this, evBroadcast, cmRecordHistory);
    return true;
}
