/// One row of cells, put together on the stack before a view writes it. What falls outside is dropped.
#pragma once

#include "platform/terminal.h"

#include <array>
#include <string_view>

/// The screen is never wider than this, whatever the terminal.
constexpr int maxViewWidth = 1000;

class TDrawBuffer {
public:
    void moveChar(int indent, char character, uint8_t attribute, int count = 1);
    /// These give the column behind the text.
    int moveStr(int indent, std::string_view text, uint8_t attribute);
    /// What stands between two tildes, as in "~O~pen", gets the second attribute.
    int moveCStr(int indent, std::string_view text, uint8_t attribute, uint8_t highlight);

    std::span<const Cell> first(int count) const;

private:
    std::array<Cell, maxViewWidth> cells;
};

/// The width of a text on the screen, its tildes not counted.
int cstrlen(std::string_view text);

/// The character behind the first tilde, in upper case; 0 when there is none.
char hotKey(std::string_view text);

/// Keys are compared by their ASCII capitals.
char upperCase(char character);
