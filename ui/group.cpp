/*
 * Keeps the views of a group in two orders, decides which one is current, passes events on and
 * runs modal loops. The stacking order serves painting and the mouse; the order of insertion
 * serves forEach(), and with it broadcasts and validation. Inserting, raising and removing a view
 * all end up in resetCurrent(), which chooses the current view anew. Views destroyed while an
 * event is being passed on wait in `doomed` until dispatchDepth is back at 0.
 */
#include "ui/group.h"

#include "ui/memory.h"
#include "ui/program.h"

#include <utility>

namespace {

constexpr uint16_t focusedEvents = evKeyDown | evCommand;

void deliver(TView* view, TEvent& event)
{
    // A cleared event matches no mask, so once a view has used it up the others are passed over.
    if (!view || !(event.what & view->eventMask))
        return;
    if (!view->getState(sfDisabled) || event.what == evBroadcast)
        view->handleEvent(event);
}

} // namespace

TGroup::TGroup(const TRect& bounds) : TView(bounds)
{
    options = ofSelectable;
    eventMask = evMouse | evKeyDown | evMessage;
}

TGroup::~TGroup()
{
    destroyAll();
    delete buffer;
}

void TGroup::destroyAll()
{
    // No view is told that it loses or gains the focus: part of this group may be gone already.
    current = nullptr;
    // Views about to go can no longer reach this group through `owner`.
    for (TView* view : views)
        view->owner = nullptr;
    views.clear();
    bySerial.clear();
    while (!owned.empty()) {
        // Taken out of `owned` before it shuts down, so the vector is in order if shutDown() leads
        // back here.
        const std::unique_ptr<TView> view = std::move(owned.back());
        owned.pop_back();
        view->shutDown();
    }
    deleteDoomed();
}

void TGroup::attach(TView& view, std::unique_ptr<TView> ownership)
{
    if (view.options & ofCenterX)
        view.origin.x = std::max((size.x - view.size.x) / 2, 0);
    if (view.options & ofCenterY)
        view.origin.y = std::max((size.y - view.size.y) / 2, 0);
    if (ownership)
        owned.push_back(std::move(ownership));
    // Serials only grow, so appending keeps `bySerial` sorted, which insertedAfter() needs. The
    // first is 1, and forEach() starts from 0.
    view.serial = ++insertions;
    bySerial.push_back(&view);
    views.push_back(&view);
    view.owner = this;
    view.setState(sfActive, getState(sfActive));
    view.inserted();
    view.drawView();
    bringToFront(view);
}

std::unique_ptr<TView> TGroup::remove(TView* view)
{
    if (!contains(view))
        return nullptr;
    std::erase(views, view);
    std::erase(bySerial, view);
    // The view is out of both lists, so it cannot be chosen again, but it keeps its owner while it
    // loses the focus.
    resetCurrent();
    view->owner = nullptr;
    drawView();

    const auto ownership =
        std::find_if(owned.begin(), owned.end(), [=](auto& each) { return each.get() == view; });
    if (ownership == owned.end())
        return nullptr;
    std::unique_ptr<TView> removed = std::move(*ownership);
    owned.erase(ownership);
    return removed;
}

void TGroup::destroy(TView* view)
{
    if (dispatchDepth > 0)
        destroyLater(view);
    else if (const std::unique_ptr<TView> removed = remove(view))
        removed->shutDown();
}

void TGroup::destroyLater(TView* view)
{
    if (std::unique_ptr<TView> removed = remove(view))
        doomed.push_back(std::move(removed));
}

void TGroup::deleteDoomed()
{
    // Empties `doomed` first, so a shutDown() that dooms more views does not change the vector
    // being walked.
    for (const std::unique_ptr<TView>& view : std::exchange(doomed, {}))
        view->shutDown();
}

uint16_t TGroup::execView(TGroup& modal)
{
    // Set before attach(), so that bringToFront() puts this group in front of the others.
    modal.setState(sfModal, true);
    attach(modal, nullptr);
    const uint16_t result = modal.execute();
    remove(&modal);
    modal.setState(sfModal, false);
    return result;
}

uint16_t TGroup::execute()
{
    do {
        // A command that valid() refuses starts another round, with endState back at 0.
        for (endState = 0; !endState;) {
            TEvent event;
            TProgram::application->awaitEvent(event);
            handleEvent(event);
        }
    } while (!valid(endState));
    return endState;
}

void TGroup::endModal(uint16_t command)
{
    if (getState(sfModal))
        endState = command;
    else
        TView::endModal(command);
}

bool TGroup::contains(const TView* view) const
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

TView* TGroup::viewAt(TPoint global) const
{
    const auto found = std::find_if(views.rbegin(), views.rend(), [=](const TView* view) {
        return view->getState(sfVisible) && view->mouseInView(global);
    });
    return found != views.rend() && mouseInView(global) ? *found : nullptr;
}

TView* TGroup::insertedAfter(uint64_t earlier) const
{
    // The earlier view need not exist any more: with serials 1, 4 and 7, asking after 4 gives 7
    // even when 4 has been removed.
    const auto next = std::ranges::upper_bound(bySerial, earlier, {}, &TView::serial);
    return next == bySerial.end() ? nullptr : *next;
}

void TGroup::bringToFront(TView& view)
{
    const auto from = std::find(views.begin(), views.end(), &view);
    if (from == views.end())
        return;
    const auto isModal = [](const TView* each) { return each->getState(sfModal); };
    const auto firstModal = std::find_if(views.begin(), views.end(), isModal);
    // Modal views stay in front. With A, B and a modal M, raising A gives B, A, M. A new C,
    // appended after M, is moved down: A, B, C, M.
    if (!isModal(&view) && firstModal < from)
        std::rotate(firstModal, from, from + 1);
    else
        std::rotate(from, from + 1, isModal(&view) ? views.end() : firstModal);
    drawView();
    resetCurrent();
}

void TGroup::setCurrent(TView* view)
{
    TView* const before = std::exchange(current, view);
    if (before == view)
        return;
    if (before) {
        before->setState(sfFocused, false);
        before->setState(sfSelected, false);
    }
    // Losing the focus may have made a view hand it to yet another.
    if (view && view == current) {
        view->setState(sfSelected, true);
        // The focus is passed down only when this group has it.
        view->setState(sfFocused, getState(sfFocused));
    }
}

// The frontmost window; where there are no windows, the view that has the focus or else the first inserted.
void TGroup::resetCurrent()
{
    TView* window = nullptr;
    TView* control = nullptr;
    for (TView* view : views) {
        if (!view->canBeCurrent())
            continue;
        if (view->options & ofTopSelect)
            window = view;
        else if (!control || view == current || (control != current && view->serial < control->serial))
            control = view;
    }
    setCurrent(window ? window : control);
}

void TGroup::selectNext(bool forwards)
{
    if (!current)
        return;
    // The subtraction wraps around, just as the search does.
    const auto distance = [&](const TView* view) {
        // Forwards from serial 5, 9 is 4 away while 2 wraps to a huge distance, so 9 is next. From
        // 9, both 2 and 5 wrap, and 2 is nearer.
        return forwards ? view->serial - current->serial : current->serial - view->serial;
    };
    TView* next = nullptr;
    for (TView* view : views)
        if (view != current && view->canBeCurrent() && (!next || distance(view) < distance(next)))
            next = view;
    if (next)
        next->select();
}

void TGroup::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    if (event.what == evNothing)
        return;
    // A handler may lead back here, as through a modal loop. Doomed views wait for the outermost
    // call, since handlers further out may still be using them.
    ++dispatchDepth;
    dispatch(event);
    if (--dispatchDepth == 0)
        deleteDoomed();
}

void TGroup::dispatch(TEvent& event)
{
    const auto runPhase = [&](Phase which, uint16_t option) {
        phase = which;
        forEach([&](TView& view) {
            if (view.options & option)
                deliver(&view, event);
        });
        phase = Phase::Focused;
    };
    if (event.what & focusedEvents) {
        runPhase(Phase::PreProcess, ofPreProcess);
        deliver(current, event);
        runPhase(Phase::PostProcess, ofPostProcess);
    } else if (event.what & evMouse) {
        // One view at most gets the event. If that view is disabled or masks it out, those beneath
        // still do not get it.
        deliver(viewAt(event.mouse.where), event);
    } else {
        forEach([&](TView& view) { deliver(&view, event); });
    }
}

void TGroup::setState(uint16_t flag, bool enable)
{
    TView::setState(flag, enable);
    if (flag == sfActive || flag == sfDragging)
        forEach([=](TView& view) { view.setState(flag, enable); });
    else if (flag == sfFocused && current)
        current->setState(sfFocused, getState(sfFocused));
}

void TGroup::changeBounds(const TRect& bounds)
{
    // Taken before the base class changes `size`. A mere move gives no delta and leaves the views
    // alone, as their places are relative to the group.
    const TPoint delta = bounds.size() - size;
    TView::changeBounds(bounds);
    if (delta != TPoint())
        forEach([=](TView& view) { view.changeBounds(view.calcBounds(view.getBounds(), delta)); });
}

bool TGroup::valid(uint16_t command)
{
    bool allValid = true;
    // After the first refusal no further view is asked.
    forEach([&](TView& view) { allValid = allValid && view.valid(command); });
    return allValid;
}
