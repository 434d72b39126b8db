#pragma once

#include "platform/terminal.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// A terminal made of memory, which is the terminal in use while it lives. A test queues the user's input,
/// runs the real code and reads the screen.
class MemoryTerminal : public Terminal {
public:
    explicit MemoryTerminal(ScreenSize size = {80, 25});
    ~MemoryTerminal() override;

    void press(uint16_t keyCode, bool shift = false);
    void type(std::string_view text);
    void mouse(int column, int row, uint8_t buttons);
    void click(int column, int row, uint8_t button = mbLeftButton);
    void resize(ScreenSize size);

    /// Holds back the input queued after this call until the program has nothing left to do and would
    /// sleep, then runs `step`: the moment to look at a dialog, and a way past the polls made during a load.
    void whenIdle(std::function<void()> step = {});

    std::string row(int index) const;
    /// All rows, each with a line end.
    std::string text() const;
    Cell cell(int column, int row) const;

    int cursorColumn = 0;
    int cursorRow = 0;
    CursorShape cursorShape = CursorShape::Hidden;
    bool grantsRows = true;

    ScreenSize size() const override { return extent; }
    bool hasColours() const override { return true; }
    void requestRows(int rows) override;
    void writeRow(int row, std::span<const Cell> cells) override;
    void setCursor(int column, int row, CursorShape shape) override;
    void flush() override {}
    void enableMouse(bool) override {}
    std::optional<TerminalInput> read() override;
    int inputDescriptor() override;
    void suspend() override {}
    void resume() override {}

private:
    using Step = std::function<void()>;

    void setSize(ScreenSize size);

    ScreenSize extent;
    std::vector<std::vector<Cell>> rows;
    std::deque<std::variant<TerminalInput, ScreenSize, Step>> script;
};
