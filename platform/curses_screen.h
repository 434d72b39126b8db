/// The output half of the terminal: cells of code page 850 drawn through ncurses.
#pragma once

#include "platform/terminal.h"

#include <bitset>
#include <string_view>

struct screen;
struct _win_st;

class CursesScreen {
public:
    /// ncurses keeps two copies of the screen at 28 bytes a cell, so a larger terminal is used in part.
    static constexpr ScreenSize largest{500, 120};

    /// Takes over the terminal, if ncurses knows it and it can move its cursor; see isOpen().
    CursesScreen();
    ~CursesScreen();
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    bool isOpen() const { return session && rowBuffer; }
    bool hasColours() const { return colourCount != 0; }
    ScreenSize size() const { return extent; }

    /// Takes on the terminal's present size, if there is memory for it, and clears the screen.
    void fitToTerminal();

    void writeRow(int row, std::span<const Cell> cells);
    void setCursor(int column, int row, CursorShape shape);
    void flush();

    /// Writes a control sequence that ncurses does not know of, at once.
    void send(const char* sequence);

    /// Puts the terminal back as it was found, until the next fitToTerminal().
    void leave();

private:
    short colourPair(uint8_t attribute);
    void showCursorShape(CursorShape shape);

    screen* session = nullptr;
    _win_st* rowBuffer = nullptr;
    ScreenSize extent;
    int colourCount = 0; ///< 0, 8 or 16.
    std::bitset<256> definedPairs;
    int cursorColumn = 0;
    int cursorRow = 0;
    CursorShape cursorShape = CursorShape::Hidden;
    std::optional<CursorShape> shownShape;
};

/// The size that the terminal reports; zeros when it has none.
ScreenSize reportedTerminalSize();

/// What TERM says.
std::string_view terminalName();
