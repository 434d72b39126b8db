/// The screen: its mode, its size, and the cells that the terminal is to show.
#pragma once

#include "ui/canvas.h"

// The low byte of a screen mode tells the kind of display; smFont8x8 is added for the mode with more lines.
constexpr uint16_t smBW80 = 0x0002;
constexpr uint16_t smCO80 = 0x0003;
constexpr uint16_t smMono = 0x0007;
constexpr uint16_t smDisplayMask = 0x00FF;
constexpr uint16_t smFont8x8 = 0x0100;

class TScreen {
public:
    static inline uint16_t startupMode = smCO80;
    static inline uint16_t screenMode = smCO80;

    /// The terminal's size, but never too small to hold a window nor absurdly large: then it is clipped.
    static inline int screenWidth = 0;
    static inline int screenHeight = 0;

    /// For TProgram; others change the mode through TProgram::setScreenMode().
    static void open();
    static void close();
    static void setVideoMode(uint16_t mode);

    /// The terminal has a new size. It is taken over by fitToTerminal(), at a moment when views may move.
    static void noteResize();
    static bool resizePending();
    static void fitToTerminal();

    static Canvas canvas();
    /// The terminal has lost what it showed.
    static void invalidate();
    /// Sends the rows that have changed since the last time.
    static void flush(TPoint cursor, CursorShape shape);
};
