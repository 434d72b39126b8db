#include "ui/screen.h"

#include "platform/dos_state.h"
#include "ui/draw_buffer.h"
#include "ui/event_queue.h"
#include "ui/hooks.h"

#include <algorithm>
#include <vector>

namespace {

constexpr TPoint smallestScreen{20, 8};
constexpr TPoint largestScreen{maxViewWidth, 250};
constexpr int highModeRows = 50;
constexpr uint8_t pointerInversion = 0x77;

/// Each row is a block of its own, since a large screen would not fit one.
class ScreenSurface final : public Surface {
public:
    struct Row {
        std::vector<Cell> cells;
        std::vector<Cell> sent; ///< What the terminal has of this row; empty when that is not known.
        bool changed = true;
    };

    std::span<Cell> row(int y) override
    {
        rows[y].changed = true;
        return rows[y].cells;
    }

    std::vector<Row> rows;
};

ScreenSurface surface;
int lowModeRows = 0;
bool resized = false;

std::optional<TPoint> readPointer()
{
    const VirtualInterruptMask mask(masksThroughDpmiHost());
    return TEventQueue::pointer();
}

/// The pointer is laid over the row only while that is sent, so no view ever draws over it or keeps it.
void sendRow(int y, int width, std::optional<TPoint> pointer)
{
    ScreenSurface::Row& row = surface.rows[y];
    const std::span<Cell> cells = std::span(row.cells).first(width);
    const bool hasPointer = pointer && TRect(0, y, width, y + 1).contains(*pointer);
    if (hasPointer)
        cells[pointer->x].attribute ^= pointerInversion;
    // A window is painted whole for the least change, and sending a row costs far more than comparing it.
    if (!std::ranges::equal(cells, row.sent)) {
        terminal->writeRow(y, cells);
        row.sent.assign(cells.begin(), cells.end());
    }
    if (hasPointer)
        cells[pointer->x].attribute ^= pointerInversion;
}

} // namespace

void TScreen::open()
{
    startupMode = screenMode = terminal->hasColours() ? smCO80 : smMono;
    fitToTerminal();
}

void TScreen::close()
{
    surface.rows = std::vector<ScreenSurface::Row>();
    screenWidth = screenHeight = 0;
}

void TScreen::setVideoMode(uint16_t mode)
{
    const bool wasHigh = screenMode & smFont8x8;
    if ((mode & smFont8x8) && !wasHigh) {
        lowModeRows = terminal->size().rows;
        terminal->requestRows(highModeRows);
        if (terminal->size().rows != highModeRows)
            mode &= ~smFont8x8;
    } else if (!(mode & smFont8x8) && wasHigh) {
        terminal->requestRows(lowModeRows);
    }
    screenMode = mode;
}

void TScreen::noteResize()
{
    resized = true;
    invalidate();
}

bool TScreen::resizePending()
{
    return resized;
}

void TScreen::fitToTerminal()
{
    const ScreenSize actual = terminal->size();
    const int width = confine(actual.columns, smallestScreen.x, largestScreen.x);
    const int height = confine(actual.rows, smallestScreen.y, largestScreen.y);
    // Built aside: running out of memory halfway paints the old screen once more.
    std::vector<ScreenSurface::Row> rows(height, {std::vector<Cell>(width), std::vector<Cell>(width)});
    surface.rows.swap(rows);
    screenWidth = width;
    screenHeight = height;
    resized = false;
    invalidate();
}

Canvas TScreen::canvas()
{
    return {surface, {screenWidth, screenHeight}};
}

void TScreen::invalidate()
{
    for (ScreenSurface::Row& row : surface.rows) {
        row.changed = true;
        row.sent.clear(); // Its room stays, so that painting never allocates.
    }
}

void TScreen::flush(TPoint cursor, CursorShape shape)
{
    const ScreenSize actual = terminal->size();
    const TRect shown(0, 0, std::min(actual.columns, screenWidth), std::min(actual.rows, screenHeight));
    const std::optional<TPoint> pointer = readPointer();
    for (int y = 0; y < shown.b.y; ++y) {
        ScreenSurface::Row& row = surface.rows[y];
        const bool underPointer = pointer && pointer->y == y;
        if (row.changed || underPointer)
            sendRow(y, shown.b.x, pointer);
        row.changed = underPointer;
    }
    if (shown.contains(cursor))
        terminal->setCursor(cursor.x, cursor.y, shape);
    else
        terminal->setCursor(0, 0, CursorShape::Hidden);
    terminal->flush();
}
