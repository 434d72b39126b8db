/// The terminal on standard input and output.

#include "platform/clock.h"
#include "platform/curses_screen.h"
#include "platform/dos_state.h"
#include "platform/input_decoder.h"
#include "platform/process.h"
#include "platform/terminal.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace {

/// How long the rest of a sequence is waited for. A lone escape is usually the Esc key, which must feel
/// prompt; anything longer was split on its way here.
constexpr Milliseconds escapeDelay{25};
constexpr Milliseconds sequenceDelay{200};

/// A load asks for input many thousand times a second, and the system is asked only this often.
constexpr Milliseconds pollInterval{2};

constexpr Milliseconds resizePatience{300};
constexpr int resizePollMilliseconds = 10;

// Presses, releases and drags, reported in decimal numbers.
constexpr const char* mouseOn = "\x1B[?1000h\x1B[?1002h\x1B[?1006h";
constexpr const char* mouseOff = "\x1B[?1006l\x1B[?1002l\x1B[?1000l";

// Left to itself, xterm types an accented letter for Alt with a letter. The user's choice is saved and
// restored.
constexpr const char* altSendsEscape = "\x1B[?1036s\x1B[?1036h";
constexpr const char* altAsBefore = "\x1B[?1036r";

volatile std::sig_atomic_t resized = 0;

class HostTerminal final : public Terminal {
public:
    HostTerminal();
    ~HostTerminal() override;

    bool isOpen() const { return screen.isOpen(); }

    ScreenSize size() const override { return screen.size(); }
    bool hasColours() const override { return screen.hasColours(); }
    void requestRows(int rows) override;
    void writeRow(int row, std::span<const Cell> cells) override { screen.writeRow(row, cells); }
    void setCursor(int column, int row, CursorShape shape) override { screen.setCursor(column, row, shape); }
    void flush() override;
    void enableMouse(bool on) override;
    std::optional<TerminalInput> read() override;
    int inputDescriptor() override;
    void suspend() override;
    void resume() override;

    /// Leaves the terminal for good, with the rows that it had before any were asked for.
    void close();

private:
    void askForRows(int rows);
    void setAltKey(const char* sequence);
    bool receive(Milliseconds patience);
    std::optional<TerminalInput> decode();

    CursesScreen screen;
    InputDecoder decoder;
    std::optional<TerminalInput> heldBack;
    Instant nextPoll;
    int rowsToRestore = 0; ///< 0 while the size is the user's own.
    bool mouseEnabled = false;
    bool suspended = false;
};

/// std::exit leaves the owner's stack as it is, so the exit handler has to find the terminal by itself.
HostTerminal* openedTerminal = nullptr;

HostTerminal::HostTerminal()
{
    openedTerminal = this;
    setAltKey(altSendsEscape);
}

HostTerminal::~HostTerminal()
{
    close();
    openedTerminal = nullptr;
    if (terminal == this)
        terminal = nullptr;
}

void HostTerminal::close()
{
    suspend();
    if (rowsToRestore != 0)
        askForRows(std::exchange(rowsToRestore, 0));
}

void HostTerminal::askForRows(int rows)
{
    char request[sizeof "\x1B[8;-2147483648;-2147483648t"]; // After a fatal stop there may be no heap.
    std::snprintf(request, sizeof request, "\x1B[8;%d;%dt", rows, reportedTerminalSize().columns);
    screen.send(request);
}

void HostTerminal::setAltKey(const char* sequence)
{
    if (isOpen() && terminalName().starts_with("xterm"))
        screen.send(sequence);
}

void HostTerminal::requestRows(int rows)
{
    const ScreenSize before = reportedTerminalSize();
    if (before.rows == rows)
        return;
    askForRows(rows);
    for (const Instant end = now() + resizePatience; now() < end; poll(nullptr, 0, resizePollMilliseconds))
        if (reportedTerminalSize() != before) {
            rowsToRestore = rows == rowsToRestore ? 0 : before.rows;
            resized = 0;
            screen.fitToTerminal();
            return;
        }
}

void HostTerminal::flush()
{
    if (!suspended)
        screen.flush();
}

void HostTerminal::enableMouse(bool on)
{
    if (on != mouseEnabled && !suspended)
        screen.send(on ? mouseOn : mouseOff);
    mouseEnabled = on;
}

std::optional<TerminalInput> HostTerminal::read()
{
    honourEndRequest();
    if (suspended)
        return std::nullopt;
    if (resized) {
        resized = 0;
        screen.fitToTerminal();
        return ResizeInput{};
    }
    if (!heldBack)
        heldBack = decode();
    if (heldBack && std::holds_alternative<MouseInput>(*heldBack) && interruptsAreMasked())
        return std::nullopt;
    return std::exchange(heldBack, std::nullopt);
}

std::optional<TerminalInput> HostTerminal::decode()
{
    if (decoder.waiting().empty()) {
        const Instant time = now();
        if (time < nextPoll)
            return std::nullopt;
        if (!receive(Milliseconds{0}))
            nextPoll = time + pollInterval;
    }
    for (;;) {
        const auto input = decoder.next();
        if (input || decoder.waiting().empty())
            return input;
        if (!receive(decoder.waiting().ends_with('\x1B') ? escapeDelay : sequenceDelay))
            return decoder.finishSequence();
    }
}

bool HostTerminal::receive(Milliseconds patience)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(patience.count())) <= 0)
        return false;
    std::array<char, 256> bytes;
    const ssize_t count = ::read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count > 0)
        decoder.feed({bytes.data(), static_cast<size_t>(count)});
    else if (count == 0 || (errno != EINTR && errno != EAGAIN))
        requestEnd(SIGHUP);
    return count > 0;
}

int HostTerminal::inputDescriptor()
{
    nextPoll = {}; // Whatever ends the caller's sleep must be found by the next read().
    return resized || heldBack || !decoder.waiting().empty() ? -1 : STDIN_FILENO;
}

void HostTerminal::suspend()
{
    if (!std::exchange(suspended, true)) {
        setAltKey(altAsBefore);
        if (mouseEnabled)
            screen.send(mouseOff);
    }
    if (isOpen())
        screen.leave();
}

void HostTerminal::resume()
{
    if (!std::exchange(suspended, false))
        return;
    const ScreenSize before = size();
    screen.fitToTerminal();
    if (size() != before)
        resized = 1;
    setAltKey(altSendsEscape);
    if (mouseEnabled)
        screen.send(mouseOn);
}

} // namespace

std::unique_ptr<Terminal> openTerminal()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return nullptr;

    // ncurses installs a handler of its own where it finds none.
    struct sigaction onResize = {};
    onResize.sa_flags = SA_RESTART;
    onResize.sa_handler = [](int) { resized = 1; };
    sigaction(SIGWINCH, &onResize, nullptr);

    auto opened = std::make_unique<HostTerminal>();
    if (!opened->isOpen())
        return nullptr;
    std::atexit([] {
        if (openedTerminal)
            openedTerminal->close();
    });
    return opened;
}
