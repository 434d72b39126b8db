/*
 * Feeds printed text to a scrolling terminal view and keeps the final line end back until more
 * text arrives. The constructor decides once whether there is a terminal; without one, writing
 * does nothing and the text reads as empty.
 */
#include "base/messages_window.h"

#include "base/commands.h"
#include "base/settings.h"
#include "ui/terminal_view.h"

TCapture::TCapture(const TRect& bounds, std::string_view title, size_t bufferSize) : TWindow(bounds, title)
{
    palette = wpCyanWindow;
    // It keeps its height and its place at the bottom when the screen changes its size.
    growMode = gfGrowLoY | gfGrowHiY | gfGrowHiX;

    if (!messagesAreDiscarded()) {
        TScrollBar* const bar = standardScrollBar(sbVertical | sbHandleKeyboard);
        terminalView = emplace<TTerminal>(getExtent().grown(-1, -1), nullptr, bar, bufferSize);
        terminalView->hideCursor();
    }
    disableCommands({cmNextAnchor, cmPrevAnchor, cmActivateAnchor, cmPriorDocument, cmSearchIndex});
    messagesWindow = this;
}

TCapture::~TCapture()
{
    // A window constructed later has taken over the pointer, and must keep it when this one goes.
    if (messagesWindow == this)
        messagesWindow = nullptr;
}

void TCapture::write(std::string_view text)
{
    if (!terminalView)
        return;
    if (!text.empty()) {
        // After "a\n" the terminal holds "a"; a following "b\n" sends "\n", then "b", and its own
        // line end waits in turn.
        if (lineEndPending)
            terminalView->write("\n");
        // Held back, so that the window never ends in an empty line.
        lineEndPending = text.ends_with('\n');
        if (lineEndPending)
            text.remove_suffix(1);
    }
    // Empty text gets here too: it leaves a pending line end pending and just scrolls to the end.
    terminalView->write(text);
}

std::string TCapture::text() const
{
    return terminalView ? std::string(terminalView->text()) + (lineEndPending ? "\n" : "") : "";
}

void TCapture::handleEvent(TEvent& event)
{
    if (event.isCommand(cmClose) || event.isKey(kbEsc)) {
        hide();
        clearEvent(event);
    }
    // Noted first, because the base class may clear the event while handling it.
    const bool zooms = event.isCommand(cmZoom);
    TWindow::handleEvent(event);
    if (zooms)
        write("");
}

bool messagesAreDiscarded()
{
    return optB && !optU;
}

void showMessages()
{
    if (!messagesWindow || messagesAreDiscarded())
        return;
    messagesWindow->write("");
    messagesWindow->show();
    messagesWindow->makeFirst();
}

void hideMessages()
{
    if (messagesWindow)
        messagesWindow->hide();
}
