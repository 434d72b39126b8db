/*
 * Feeds events to the application and decides when to draw, when to do idle work and when to
 * sleep. awaitEvent() paints or sleeps and then has getEvent() fetch one event, while pollEvent()
 * serves operations that run long without returning to the loop. They share nextPaint, the time by
 * which the screen should be shown again, and quietPasses tells awaitEvent() when nothing is left
 * to do.
 */
#include "ui/program.h"

#include "ui/event_queue.h"
#include "ui/memory.h"

#include <utility>

namespace {

/// How long the screen may lag behind while the program is busy.
constexpr Milliseconds paintInterval{100};

/// One quiet pass lets idle() work; the second shows that neither it nor the drawing left anything to do.
constexpr int quietPassesBeforeSleep = 2;

// Runs while the TGroup base is being initialised, since the group needs the screen's size for its
// bounds.
TRect openScreen()
{
    TScreen::open();
    return {0, 0, TScreen::screenWidth, TScreen::screenHeight};
}

Milliseconds untilNextSecond()
{
    // time() follows the kernel's tick, and so may lag a little.
    constexpr Milliseconds tickLag{12};
    constexpr std::chrono::seconds second{1};
    // At 0.300 s past a second this counts 0.288 and waits 712 ms, to wake 12 ms after the next
    // second begins. Rounding up avoids waking a fraction early.
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch() - tickLag;
    return std::chrono::ceil<Milliseconds>(second - sinceEpoch % second);
}

/// The innermost focused view, if it shows a cursor at a place that nothing hides.
const TView* cursorOwner(const TGroup& root)
{
    const TView* view = &root;
    while (const auto* group = dynamic_cast<const TGroup*>(view))
        view = group->current;
    if (!view || !view->getState(sfCursorVis))
        return nullptr;
    const TPoint place = view->makeGlobal(view->cursor);
    // On each level the owner must find, at the cursor's place, the very view that leads down to
    // it; otherwise another view covers it or it lies outside.
    for (const TView* inner = view; inner->owner; inner = inner->owner)
        if (inner->owner->viewAt(place) != inner)
            return nullptr;
    return view;
}

} // namespace

TProgram::TProgram(const TProgInit& parts) : TGroup(openScreen()), nextPaint(now() + paintInterval)
{
    // Set before the parts are made, so that their constructors can already reach the application.
    application = this;
    state = sfVisible | sfSelected | sfFocused | sfModal;
    disabledCommands = {cmClose, cmZoom, cmResize, cmNext};
    if (parts.createDeskTop)
        deskTop = insert(parts.createDeskTop(getExtent()));
    if (parts.createStatusLine)
        statusLine = insert(parts.createStatusLine(getExtent()));
    if (parts.createMenuBar)
        menuBar = insert(parts.createMenuBar(getExtent()));
}

TProgram::~TProgram()
{
    // The views go first, while the application pointer and the screen are still there for their
    // destructors.
    destroyAll();
    application = nullptr;
    deskTop = nullptr;
    menuBar = nullptr;
    statusLine = nullptr;
    TScreen::close();
}

std::unique_ptr<TDeskTop> TProgram::initDeskTop(TRect screen)
{
    return std::make_unique<TDeskTop>(screen.grown(0, -1));
}

void TProgram::getEvent(TEvent& event)
{
    if (TScreen::resizePending())
        layOut();
    event = hasPendingEvent() ? std::exchange(pending, {}) : TEventQueue::take();
    if (event.what == evNothing)
        idle();
    else if (statusLine && (event.what == evKeyDown ||
                            (event.what == evMouseDown && viewAt(event.mouse.where) == statusLine)))
        statusLine->handleEvent(event);
}

void TProgram::awaitEvent(TEvent& event)
{
    // Short of sleeping, the screen is shown only once the interval has passed; other passes just
    // bring the canvas up to date.
    if (quietPasses >= quietPassesBeforeSleep && !hasPendingEvent() && !TScreen::resizePending())
        sleep();
    else if (now() >= nextPaint)
        paintNow();
    else
        paintChanges(TScreen::canvas());
    getEvent(event);
    quietPasses = event.what == evNothing && !TScreen::resizePending() ? quietPasses + 1 : 0;
    // Counted from the moment the event is handed out, which is when a long operation would begin.
    firstPollPaint = now() + paintInterval;
}

void TProgram::sleep()
{
    paintNow();
    quietPasses = 0;
    Milliseconds timeout = untilNextSecond();
    // A repeat that is due sooner shortens the wait, and one already overdue makes it zero.
    if (const auto repeat = TEventQueue::nextRepeat())
        timeout = std::clamp(std::chrono::ceil<Milliseconds>(*repeat - now()), Milliseconds(0), timeout);
    waitForEvents({}, timeout);
    nextPaint = now() + paintInterval;
}

void TProgram::pollEvent(TEvent& event)
{
    event = TEventQueue::take();
    // The flag keeps a poll made from within idle() or a draw from starting another round; it
    // still gets its event.
    if (polling || now() < std::max(nextPaint, firstPollPaint))
        return;
    polling = true;
    idle();
    paintNow();
    polling = false;
}

void TProgram::idle()
{
    // Stores the current set and compares the former one with it, so several changes between two
    // calls give a single broadcast.
    if (std::exchange(announcedCommands, disabledCommands) == disabledCommands)
        return;
    // Past the application's own handler, which may start work that must not run inside a dialog or a poll.
    TEvent notice = TEvent::broadcast(cmCommandSetChanged);
    TGroup::handleEvent(notice);
}

void TProgram::paintNow()
{
    paintChanges(TScreen::canvas());
    // Once more for what the drawing itself changed, as by printing a message.
    paintChanges(TScreen::canvas());
    if (const TView* view = cursorOwner(*this))
        TScreen::flush(view->makeGlobal(view->cursor),
                       view->getState(sfCursorIns) ? CursorShape::Block : CursorShape::Line);
    else
        TScreen::flush({}, CursorShape::Hidden);
    nextPaint = now() + paintInterval;
}

void TProgram::setScreenMode(uint16_t mode)
{
    TScreen::setVideoMode(mode);
    layOut();
}

void TProgram::layOut()
{
    TScreen::fitToTerminal();
    changeBounds({0, 0, TScreen::screenWidth, TScreen::screenHeight});
    redraw();
}

bool TProgram::isUsable(TView& view)
{
    // With the pool exhausted the view is refused without asking valid().
    if (!TVMemMgr::safetyPoolExhausted())
        return view.valid(cmValid);
    outOfMemory();
    return false;
}

void TProgram::handleEvent(TEvent& event)
{
    if (event.what == evKeyDown && deskTop) {
        const char digit = altCharacter(event.keyDown.keyCode);
        // The key is used up only if a window was selected; otherwise it goes on to the views.
        if (digit >= '1' && digit <= '9' && deskTop->selectWindow(digit - '0'))
            clearEvent(event);
    }
    TGroup::handleEvent(event);
    // Checked after the views have had the event, so one that clears cmQuit keeps the program
    // running.
    if (event.isCommand(cmQuit)) {
        endModal(cmQuit);
        clearEvent(event);
    }
}

TApplication::TApplication(const TProgInit& parts) : TProgram(parts)
{
    TVMemMgr::resizeSafetyPool();
    TEventQueue::resume(true);
}

TApplication::~TApplication()
{
    TVMemMgr::resizeSafetyPool(0);
}

void TApplication::suspend()
{
    terminal->suspend();
}

void TApplication::resume()
{
    terminal->resume();
    TEventQueue::resume(TEventQueue::hasMouse());
    // The terminal may have been resized meanwhile.
    TScreen::noteResize();
}
