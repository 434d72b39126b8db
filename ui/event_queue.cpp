/*
 * Turns terminal input into one event at a time, and works out double clicks and repeats from the
 * clock. take() passes keys on directly, while translate() compares each mouse report with the
 * previous one kept in `mouse`. nextRepeat() tells when a held button is next due to yield
 * evMouseAuto.
 */
#include "ui/event_queue.h"

#include "ui/screen.h"

namespace {

constexpr Milliseconds doubleClickTime{440};
constexpr Milliseconds repeatDelay{440};
constexpr Milliseconds repeatInterval{55};

struct MouseState {
    bool enabled = true;
    MouseEvent latest;
    MouseEvent lastPress;
    Instant lastPressTime;
    Instant repeatTime;
} mouse;

TEvent eventOfMouse(uint16_t what)
{
    return {what, mouse.latest, {}, {}};
}

TEvent press()
{
    const Instant time = now();
    const MouseEvent& before = mouse.lastPress;
    TEvent event = eventOfMouse(evMouseDown);
    // A press that follows a double click starts afresh, so three quick presses in one place give
    // single, double, single.
    event.mouse.doubleClick = !before.doubleClick && before.where == event.mouse.where &&
                              before.buttons == event.mouse.buttons &&
                              time - mouse.lastPressTime <= doubleClickTime;
    mouse.lastPress = event.mouse;
    mouse.lastPressTime = time;
    mouse.repeatTime = time + repeatDelay;
    return event;
}

TEvent translate(const MouseInput& input)
{
    const MouseEvent before = mouse.latest;
    mouse.latest = {{input.column, input.row}, input.buttons};
    // A further button pressed while one is held counts as no new press; it yields evMouseMove or
    // nothing.
    if (input.buttons && !before.buttons)
        return press();
    if (before.buttons && !input.buttons)
        return eventOfMouse(evMouseUp);
    return eventOfMouse(mouse.latest.where == before.where ? evNothing : evMouseMove);
}

} // namespace

void TEventQueue::resume(bool withMouse)
{
    // Forgets any held button, so no repeat is made for a press from before.
    mouse = {};
    mouse.enabled = withMouse;
    terminal->enableMouse(withMouse);
}

bool TEventQueue::hasMouse()
{
    return mouse.enabled;
}

TEvent TEventQueue::take()
{
    while (const auto input = terminal->read()) {
        if (const auto* key = std::get_if<KeyInput>(&*input))
            return TEvent::key(key->code, key->shift);
        const auto* update = std::get_if<MouseInput>(&*input);
        if (!update) {
            // What follows was meant for the new layout.
            TScreen::noteResize();
            return {};
        }
        // Reports that change nothing are dropped and reading goes on.
        if (const TEvent event = mouse.enabled ? translate(*update) : TEvent(); event.what != evNothing)
            return event;
    }
    // Reached only when no input is waiting, so real input goes ahead of repeats.
    if (!mouse.latest.buttons || now() < mouse.repeatTime)
        return {};
    // Counted from now and not from the time that was due, so a late call brings no burst of
    // repeats.
    mouse.repeatTime = now() + repeatInterval;
    return eventOfMouse(evMouseAuto);
}

std::optional<Instant> TEventQueue::nextRepeat()
{
    return mouse.latest.buttons ? std::optional(mouse.repeatTime) : std::nullopt;
}

std::optional<TPoint> TEventQueue::pointer()
{
    return mouse.latest.buttons ? std::optional(mouse.latest.where) : std::nullopt;
}
