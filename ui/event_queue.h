/// Turns the terminal's input into events: presses, releases, drags, double clicks and auto-repeat.
#pragma once

#include "platform/clock.h"
#include "ui/event.h"

#include <optional>

class TEventQueue {
public:
    /// Starts afresh, with or without the mouse. An application begins with the mouse.
    static void resume(bool withMouse);
    static bool hasMouse();

    /// The next key or mouse event, else evNothing. Never waits. A change of size is reported to TScreen.
    static TEvent take();

    /// When the next evMouseAuto is due, while a button is held.
    static std::optional<Instant> nextRepeat();

    /// Where the mouse is, while a button is held.
    static std::optional<TPoint> pointer();
};
