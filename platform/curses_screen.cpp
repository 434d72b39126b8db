#include "platform/curses_screen.h"

#include "platform/code_page.h"
#include "platform/hooks.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#undef columns

namespace {

constexpr ScreenSize assumedSize{80, 24};
constexpr const char* scrollWholeScreen = "\x1B[r";

constexpr int basicColours = 8;
constexpr int allColours = 16;
constexpr int largestPalette = 256; ///< A terminal with more colours takes their numbers for RGB values.

constexpr uint8_t black = 0x00;
constexpr uint8_t lightGrey = 0x07;
constexpr uint8_t brightBit = 0x08;
constexpr uint8_t hueBits = 0x07;
constexpr uint8_t monochromeUnderline = 0x01;

constexpr std::array<short, basicColours> hues{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

/// The fixed entries of a 256-colour palette that come nearest to a PC's colours. The first 16 entries are
/// the user's theme, in which white is seldom legible on light grey, nor yellow on cyan.
constexpr std::array<short, allColours> trueToPc{16,  19, 34, 37, 124, 127, 130, 248,
                                                 240, 63, 83, 87, 203, 207, 227, 231};

short terminalColour(int pcColour)
{
    if (COLORS == largestPalette)
        return trueToPc[pcColour];
    return static_cast<short>(hues[pcColour & hueBits] | (pcColour & brightBit));
}

int usableColours()
{
    if (!has_colors() || start_color() == ERR)
        return 0;
    if (COLORS >= allColours && COLORS <= largestPalette && COLOR_PAIRS >= allColours * allColours)
        return allColours;
    return COLORS >= basicColours && COLOR_PAIRS >= basicColours * basicColours ? basicColours : 0;
}

/// What stands in for the colours that the terminal lacks.
attr_t emphasisFor(uint8_t attribute, int colourCount)
{
    attr_t emphasis = A_NORMAL;
    if (colourCount < allColours && attribute & brightBit)
        emphasis |= A_BOLD;
    if (colourCount == 0 && attribute >> 4 & hueBits)
        emphasis |= A_REVERSE;
    else if (colourCount == 0 && (attribute & hueBits) == monochromeUnderline)
        emphasis |= A_UNDERLINE;
    return emphasis;
}

ScreenSize wantedSize()
{
    const ScreenSize size = reportedTerminalSize();
    if (size.columns == 0 || size.rows == 0)
        return assumedSize;
    return {std::min(size.columns, CursesScreen::largest.columns),
            std::min(size.rows, CursesScreen::largest.rows)};
}

/// ncurses takes on the terminal's whole size whenever it takes the terminal over, unless the environment
/// states another. Child programs are left to ask the terminal.
class StatedSize {
public:
    explicit StatedSize(ScreenSize size)
    {
        setenv("COLUMNS", std::to_string(size.columns).c_str(), true);
        setenv("LINES", std::to_string(size.rows).c_str(), true);
    }
    ~StatedSize()
    {
        unsetenv("COLUMNS");
        unsetenv("LINES");
    }
    StatedSize(const StatedSize&) = delete;
    StatedSize& operator=(const StatedSize&) = delete;
};

bool terminalCanServe(const char* name)
{
    int reason = 0;
    if (setupterm(name, STDOUT_FILENO, &reason) != OK)
        return false;
    const bool movesCursor = cursor_address != nullptr;
    del_curterm(cur_term);
    return movesCursor;
}

/// Null when no description of the terminal can serve.
SCREEN* openSession()
{
    // Whatever calls itself xterm has 256 colours by now, and in its own eight the current link is illegible.
    constexpr const char* fullXterm = "xterm-256color";
    if (terminalName() == "xterm" && terminalCanServe(fullXterm))
        return newterm(fullXterm, stdout, stdin);
    return terminalCanServe(nullptr) ? newterm(nullptr, stdout, stdin) : nullptr;
}

/// ncurses does not survive running out of memory halfway through a resize, so the room is tried out first:
/// for its two screens, and for the one that it is copying. It grows first and shrinks afterwards.
bool hasRoomToResize(ScreenSize wanted)
{
    constexpr int copies = 3;
    std::array<void*, copies * CursesScreen::largest.rows> rows{};
    const bool grows = wanted.columns > COLS || wanted.rows > LINES;
    const auto needed = std::span(rows).first(copies * std::max(wanted.rows, grows ? LINES : 0));
    const size_t rowBytes = std::max(wanted.columns, grows ? COLS : 0) * sizeof(cchar_t);
    for (void*& row : needed)
        while (!(row = std::malloc(rowBytes)) && releaseCheapMemory()) {
        }
    const bool enough = std::ranges::count(needed, nullptr) == 0;
    std::ranges::for_each(needed, std::free);
    return enough;
}

} // namespace

std::string_view terminalName()
{
    const char* name = std::getenv("TERM");
    return name ? name : "";
}

ScreenSize reportedTerminalSize()
{
    winsize size{};
    ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
    return {size.ws_col, size.ws_row};
}

CursesScreen::CursesScreen()
{
    // The terminal is taken to show UTF-8: the locale variables are too often unset or wrong to go by.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "");
    const StatedSize stated(wantedSize());
    session = openSession();
    if (!session)
        return;

    // No colour is redefined here, so ncurses has no reason to reset the palette that the user has set up.
    if (char* resetPalette = tigetstr("oc"))
        *resetPalette = '\0';

    // Until it has left the screen once, ncurses makes a system call for every move of the cursor.
    endwin();

    // Rows go straight to ncurses' own copy of the screen, which saves a third one.
    wresize(stdscr, 1, 1);
    rowBuffer = newpad(1, largest.columns);
    colourCount = usableColours();
    if (colourCount == allColours)
        assume_default_colors(terminalColour(lightGrey), terminalColour(black));
    raw();
    noecho();
    nonl();
    typeahead(-1);
    fitToTerminal();
}

CursesScreen::~CursesScreen()
{
    if (!session)
        return;
    leave();
    delscreen(session);
}

void CursesScreen::fitToTerminal()
{
    const ScreenSize wanted = wantedSize();
    if (wanted != ScreenSize{COLS, LINES} && hasRoomToResize(wanted))
        resize_term(wanted.rows, wanted.columns);
    wresize(stdscr, 1, 1);
    extent = {COLS, LINES};
    const StatedSize stated(extent);

    // The second update makes ncurses allocate its tables for scrolling. Left to a time when the heap is
    // full, it would go on without them and garble the screen.
    werase(newscr);
    clearok(curscr, true);
    doupdate();
    doupdate();
}

short CursesScreen::colourPair(uint8_t attribute)
{
    if (colourCount == 0)
        return 0;
    const int foreground = attribute % colourCount;
    const int background = (attribute >> 4) % colourCount;
    // Pair 0 is light grey on black, so the numbering is turned to make that come out as 0.
    const auto pair = static_cast<short>(background * colourCount + (foreground ^ lightGrey));
    if (pair != 0 && !definedPairs[pair]) {
        init_pair(pair, terminalColour(foreground), terminalColour(background));
        definedPairs[pair] = true;
    }
    return pair;
}

void CursesScreen::writeRow(int row, std::span<const Cell> cells)
{
    const int width = std::min(static_cast<int>(cells.size()), extent.columns);
    if (row < 0 || row >= extent.rows || width == 0)
        return;

    std::array<cchar_t, largest.columns> glyphs;
    for (int column = 0; column < width; ++column) {
        const Cell cell = cells[column];
        if (column > 0 && cell == cells[column - 1]) {
            glyphs[column] = glyphs[column - 1];
            continue;
        }
        const wchar_t text[] = {static_cast<wchar_t>(glyphOf(cell.character)), L'\0'};
        setcchar(&glyphs[column], text, emphasisFor(cell.attribute, colourCount), colourPair(cell.attribute),
                 nullptr);
    }
    mvwadd_wchnstr(rowBuffer, 0, 0, glyphs.data(), width);
    pnoutrefresh(rowBuffer, 0, 0, row, 0, row, width - 1);
}

void CursesScreen::setCursor(int column, int row, CursorShape shape)
{
    cursorColumn = column;
    cursorRow = row;
    cursorShape = shape;
}

void CursesScreen::flush()
{
    const bool onScreen = wmove(newscr, cursorRow, cursorColumn) == OK;
    const CursorShape shape = onScreen ? cursorShape : CursorShape::Hidden;
    // The cursor goes before the painting and comes after it, so that it is not seen to move about.
    if (shape == CursorShape::Hidden)
        showCursorShape(shape);
    leaveok(newscr, false);
    doupdate();
    showCursorShape(shape);
}

void CursesScreen::showCursorShape(CursorShape shape)
{
    enum Visibility { Invisible, Normal, VeryVisible };
    if (shape == shownShape)
        return;
    shownShape = shape;
    if (shape != CursorShape::Block || curs_set(VeryVisible) == ERR)
        curs_set(shape == CursorShape::Hidden ? Invisible : Normal);
}

void CursesScreen::send(const char* sequence)
{
    std::fputs(sequence, stdout);
    std::fflush(stdout);
}

void CursesScreen::leave()
{
    if (isendwin()) {
        reset_shell_mode(); // A child program may have changed the settings since.
        return;
    }
    // ncurses would leave scrolling confined to the rows that it has used.
    if (reportedTerminalSize().rows > extent.rows)
        send(scrollWholeScreen);
    endwin();
}
