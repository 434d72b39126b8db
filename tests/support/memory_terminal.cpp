/*
 * Plays a script of input, resizes and steps to the program under test and keeps what the program
 * draws in a grid of cells. Everything waits in one queue, so the order of the calls is the order
 * in which the program meets them. read() hands out input and carries out resizes but stops at a
 * step; only inputDescriptor() runs a step, one for each call, and so lets through what was queued
 * behind it.
 */
#include "tests/support/memory_terminal.h"

#include "platform/keys.h"

#include <algorithm>

MemoryTerminal::MemoryTerminal(ScreenSize size)
{
    setSize(size);
    terminal = this;
}

MemoryTerminal::~MemoryTerminal()
{
    // Cleared whatever it points to, so the lives of two such terminals must not overlap.
    terminal = nullptr;
}

void MemoryTerminal::press(uint16_t keyCode, bool shift)
{
    script.emplace_back(TerminalInput{KeyInput{keyCode, shift}});
}

void MemoryTerminal::type(std::string_view text)
{
    for (char character : text)
        press(characterKey(character));
}

void MemoryTerminal::mouse(int column, int row, uint8_t buttons)
{
    script.emplace_back(TerminalInput{MouseInput{column, row, buttons}});
}

void MemoryTerminal::click(int column, int row, uint8_t button)
{
    mouse(column, row, button);
    mouse(column, row, 0);
}

void MemoryTerminal::resize(ScreenSize size)
{
    script.emplace_back(size);
}

void MemoryTerminal::whenIdle(std::function<void()> step)
{
    script.emplace_back(std::move(step));
}

std::string MemoryTerminal::row(int index) const
{
    std::string characters;
    for (Cell each : rows.at(index))
        characters += static_cast<char>(each.character);
    return characters;
}

std::string MemoryTerminal::text() const
{
    std::string screen;
    for (int index = 0; index < extent.rows; ++index)
        screen += row(index) + '\n';
    return screen;
}

Cell MemoryTerminal::cell(int column, int row) const
{
    return rows.at(row).at(column);
}

void MemoryTerminal::requestRows(int count)
{
    if (grantsRows)
        setSize({extent.columns, count});
}

void MemoryTerminal::writeRow(int row, std::span<const Cell> cells)
{
    // Rows below the screen are ignored and long ones are cut; a short one leaves the cells after
    // it as they were.
    if (row < extent.rows)
        std::copy_n(cells.begin(), std::min<size_t>(cells.size(), extent.columns), rows.at(row).begin());
}

void MemoryTerminal::setCursor(int column, int row, CursorShape shape)
{
    cursorColumn = column;
    cursorRow = row;
    cursorShape = shape;
}

std::optional<TerminalInput> MemoryTerminal::read()
{
    // A waiting step looks like an empty queue, which is what sends the program to sleep.
    if (script.empty() || std::holds_alternative<Step>(script.front()))
        return std::nullopt;
    const auto next = script.front();
    script.pop_front();
    if (const auto* input = std::get_if<TerminalInput>(&next))
        return *input;
    // The grid has its new size, and is blank, before the program hears of the resize.
    setSize(std::get<ScreenSize>(next));
    return ResizeInput{};
}

// Asked only by a program that is about to sleep.
int MemoryTerminal::inputDescriptor()
{
    if (!script.empty() && std::holds_alternative<Step>(script.front())) {
        // Copied and removed before it runs, since the step may itself queue input.
        const Step step = std::get<Step>(script.front());
        script.pop_front();
        if (step)
            step();
    }
    return -1;
}

void MemoryTerminal::setSize(ScreenSize size)
{
    extent = size;
    rows.assign(size.rows, std::vector<Cell>(size.columns));
}
