/*
 * Creates, copies and destroys document windows, and reformats them after a change of width. A new
 * window takes a number, loads its document inside the constructor, and is validated and inserted
 * after that; memory and descriptors are asked for before any of it. The set of numbers and the
 * count of open windows are shared by the windows and brought up to date in the destructor, where
 * the last window to go turns the navigation commands off.
 */
#include "render/window/url_window.h"

#include "base/commands.h"
#include "base/messages.h"
#include "base/messages_window.h"
#include "render/window/room.h"
#include "ui/program.h"

#include <bitset>

namespace {

std::bitset<9> numbersInUse;

// Takes the lowest free number: with 1 and 3 in use, index 1 is free and gives 2. A tenth window
// gets wnNoNumber, which the destructor must not give back.
int allocWindowNumber()
{
    for (size_t index = 0; index < numbersInUse.size(); ++index)
        if (!numbersInUse[index]) {
            numbersInUse.set(index);
            return static_cast<int>(index) + 1;
        }
    return wnNoNumber;
}

// Needs a view with a current region; updateCommands() tests for one first.
bool canBeActivated(TURLView& view)
{
    switch (view.currentRegion()->type) {
    case ControlType::Link:
        return view.targetURL().has_value();
    case ControlType::None:
    case ControlType::Button:
    case ControlType::File:
    case ControlType::Hidden:
    case ControlType::Image:
        return false;
    default:
        return true;
    }
}

/// Puts the windows back in their order, and the Messages window back in hiding, after loads have raised
/// them.
class StackingGuard {
public:
    StackingGuard()
    {
        for (TView* view : TProgram::deskTop->subViews())
            if (view->getState(sfVisible))
                visible.push_back(view);
    }

    ~StackingGuard()
    {
        if (std::find(visible.begin(), visible.end(), messagesWindow) == visible.end())
            hideMessages();
        // The last window raised ends in front, so the order of the list decides the stacking.
        for (TView* view : visible)
            view->makeFirst();
    }

private:
    std::vector<TView*> visible;
};

/// Makes a window from an address or from another window, validates it and inserts it.
template <class Source>
bool insertNewWindow(Source source)
{
    auto window = std::make_unique<TURLWindow>(source);
    // The terminal may have been resized under a dialog of the load.
    window->locate(TProgram::deskTop->getExtent());
    return TProgram::deskTop->insert(TProgram::application->validView(std::move(window))) != nullptr;
}

} // namespace

TURLWindow::TURLWindow()
    : TWindow(TProgram::deskTop->getExtent(), "", allocWindowNumber()),
      horizontalBar(standardScrollBar(sbHorizontal | sbHandleKeyboard)),
      verticalBar(standardScrollBar(sbVertical | sbHandleKeyboard))
{
    options |= ofTileable;
}

TURLWindow::TURLWindow(std::string_view address) : TURLWindow()
{
    URLoader({std::string(address)});
    ++openWindowCount;
}

TURLWindow::TURLWindow(const TURLWindow* source) : TURLWindow()
{
    const TVisitedURL& shown = source->history.at(source->history.getCount() - 1);
    setReferer(shown);
    const Outcome outcome = URLoader({shown.url, source->view->position(), shown.posted});
    // A load that went to a file leaves no view to copy into, so values are lost just when the
    // source holds changed ones.
    if (view ? !view->copyFormValues(*source->view) : source->view->holdsChangedValues())
        capfprtf(stderr, Message::FormValuesLost);
    if (view)
        copyHistory(*source, outcome);
    updateCommands(true);
    ++openWindowCount;
}

TURLWindow::~TURLWindow()
{
    releaseDocuments();
    if (number != wnNoNumber)
        numbersInUse.reset(number - 1);
    if (--openWindowCount == 0)
        updateCommands(false);
}

void TURLWindow::releaseDocuments()
{
    destroyView();
    history.removeAll();
}

void TURLWindow::postDeferredClose()
{
    putEvent(TEvent::command(cmDeferredClose, static_cast<TView*>(this)));
}

void TURLWindow::updateCommands(bool on)
{
    const bool hasRegion = on && view && view->currentRegion();
    // The last entry is the document on show, so going back takes at least two.
    setCmdState({cmPriorDocument}, on && history.getCount() > 1);
    setCmdState({cmNextAnchor, cmPrevAnchor}, hasRegion);
    setCmdState({cmActivateAnchor}, hasRegion && canBeActivated(*view));
    setCmdState({cmSearchIndex}, on && searchable());
}

void TURLWindow::dragView(TEvent& event, uint8_t mode, const TRect& limits, TPoint minSize, TPoint maxSize)
{
    TWindow::dragView(event, mode, limits, minSize, maxSize);
    reformatResizedWindows();
}

bool openDocumentWindow(std::string_view address)
{
    return hasRoomForWindow() && insertNewWindow(address);
}

bool TURLWindow::openClone() const
{
    return hasRoomForWindow(view->bytesInUse() + historyBytes()) && insertNewWindow(this);
}

void reformatResizedWindows()
{
    // Made at the first window that needs work, before its load can raise anything, and destroyed
    // on return, after the last one. A pass with nothing to reformat leaves the stacking alone.
    std::optional<StackingGuard> stacking;
    TProgram::deskTop->forEach([&](TView& view) {
        auto* const window = dynamic_cast<TURLWindow*>(&view);
        if (window && window->needsReformat()) {
            if (!stacking)
                stacking.emplace();
            window->reformat();
        } else if (window && !window->view && !TProgram::application->hasPendingEvent()) {
            // Its own request was replaced by a later event, as when several downloads are opened at once.
            window->postDeferredClose();
        }
    });
}
