/// The character screen, the keyboard and the mouse, as the rest of the program sees them: a PC's text
/// mode. Nothing above this header knows what kind of terminal stands behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>

/// One place on the screen. Every byte value is a glyph; none is a control code.
struct Cell {
    uint8_t character = ' '; ///< Code page 850.
    uint8_t attribute = 0;   ///< Background in the high nibble, foreground in the low one.

    bool operator==(const Cell&) const = default;
};

struct ScreenSize {
    int columns = 0;
    int rows = 0;

    bool operator==(const ScreenSize&) const = default;
};

struct KeyInput {
    uint16_t code = 0;  ///< Scan code in the high byte, character in the low one: see platform/keys.h.
    bool shift = false; ///< Shift was held with a cursor key, which has no code of its own for that.
};

enum MouseButton : uint8_t { mbLeftButton = 1, mbRightButton = 2 };

/// The state of the mouse after a change. Presses, releases and drags follow from two states in a row.
struct MouseInput {
    int column = 0;
    int row = 0;
    uint8_t buttons = 0;
};

/// The terminal has a new size, and has forgotten what it showed.
struct ResizeInput {};

using TerminalInput = std::variant<KeyInput, MouseInput, ResizeInput>;

enum class CursorShape { Hidden, Line, Block };

class Terminal {
public:
    virtual ~Terminal() = default;

    virtual ScreenSize size() const = 0;
    virtual bool hasColours() const = 0;

    /// Asks the terminal for a number of rows and waits briefly for its answer, which size() then tells.
    /// A terminal may refuse.
    virtual void requestRows(int rows) = 0;

    /// Puts cells on a row, from its first column on. Nothing shows before flush().
    virtual void writeRow(int row, std::span<const Cell> cells) = 0;
    virtual void setCursor(int column, int row, CursorShape shape) = 0;
    virtual void flush() = 0;

    virtual void enableMouse(bool on) = 0;

    /// The next input, if one is there. Never waits.
    virtual std::optional<TerminalInput> read() = 0;

    /// The descriptor that becomes readable when read() has something; -1 when input is already waiting.
    virtual int inputDescriptor() = 0;

    /// Hands the terminal to a child program, and takes it back. After resume() it shows nothing.
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

/// The terminal in use. Whoever makes one sets this before the application object is built.
inline Terminal* terminal = nullptr;

/// Takes over the terminal on standard input and output; null when there is none that can serve. It is put
/// back as it was when the object goes, or at process exit.
std::unique_ptr<Terminal> openTerminal();
