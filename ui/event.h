/// What views react to: the mouse, keys, and messages from one another.
#pragma once

#include "platform/keys.h"
#include "platform/terminal.h"
#include "ui/commands.h"
#include "ui/geometry.h"

// The kinds of event are bits, so that they can be tested in groups.
constexpr uint16_t evNothing = 0x0000;
constexpr uint16_t evMouseDown = 0x0001;
constexpr uint16_t evMouseUp = 0x0002;
constexpr uint16_t evMouseMove = 0x0004;
constexpr uint16_t evMouseAuto = 0x0008; ///< Repeats while a button is held.
constexpr uint16_t evMouse = 0x000F;
constexpr uint16_t evKeyDown = 0x0010;
constexpr uint16_t evCommand = 0x0100;   ///< Goes to the focused views.
constexpr uint16_t evBroadcast = 0x0200; ///< Goes to all views.
constexpr uint16_t evMessage = 0xFF00;

struct MouseEvent {
    TPoint where; ///< On the screen: see TView::makeLocal().
    uint8_t buttons = 0;
    bool doubleClick = false;
};

struct KeyDownEvent {
    uint16_t keyCode = kbNoKey;
    bool shift = false;

    char charCode() const { return characterOf(keyCode); }
    uint8_t scanCode() const { return scanCodeOf(keyCode); }
    /// Whether the key types something that belongs in a text.
    bool isPrintable() const { return static_cast<uint8_t>(charCode()) >= ' ' && charCode() != '\x7F'; }
};

struct MessageEvent {
    uint16_t command = 0;
    void* infoPtr = nullptr;
};

/// Only the part that `what` names has a meaning.
struct TEvent {
    uint16_t what = evNothing;
    MouseEvent mouse;
    KeyDownEvent keyDown;
    MessageEvent message;

    static TEvent command(uint16_t number, void* infoPtr = nullptr)
    {
        return {evCommand, {}, {}, {number, infoPtr}};
    }
    static TEvent broadcast(uint16_t number, void* infoPtr = nullptr)
    {
        return {evBroadcast, {}, {}, {number, infoPtr}};
    }
    static TEvent key(uint16_t keyCode, bool shift = false) { return {evKeyDown, {}, {keyCode, shift}, {}}; }

    bool isCommand(uint16_t number) const { return (what & evCommand) && message.command == number; }
    bool isBroadcast(uint16_t number) const { return (what & evBroadcast) && message.command == number; }
    bool isKey(uint16_t keyCode) const { return what == evKeyDown && keyDown.keyCode == keyCode; }
};

/// What Ctrl types with a capital letter.
constexpr char controlCharacter(char letter)
{
    return static_cast<char>(letter - '@');
}

/// The cursor key for a control key that stands for one (Ctrl-S is Left, Ctrl-D Right); else the key itself.
uint16_t ctrlToArrow(uint16_t keyCode);
