/*
 * Paints the part of the rendering that the scroll offset delta selects, with an attribute chosen
 * for each character. A draw first replaces a current region that has left the view, then reads
 * the visible lines from the line file, and last leaves word in redrawNotice if the current region
 * is a new one. Regions and the search hit are looked up by offset in the whole text, which is a
 * line's textOffset plus the position in the line.
 */
#include "render/window/url_view.h"

#include "base/messages.h"
#include "base/run_state.h"
#include "base/text.h"
#include "render/window/url_window.h"
#include "ui/screen.h"

namespace {

enum ColorColumn { inColor, inMonochrome, inBlackAndWhite, inHighContrast, columnCount };

/// The attributes of one kind of character.
using Colors = std::array<uint8_t, columnCount>;

constexpr Colors hitInCurrentRegion{0x7C, 0x70, 0x70, 0xF0};
constexpr Colors searchHit{0x1C, 0x07, 0x0F, 0x87};
constexpr Colors inCurrentRegion{0x7B, 0x70, 0x70, 0x70};
constexpr Colors inOtherRegion{0x1B, 0x07, 0x0F, 0x0F};
constexpr Colors plainText{0x1E, 0x07, 0x07, 0x07};

int colorColumn()
{
    const int display = TScreen::screenMode & smDisplayMask;
    const int column = display == smBW80 ? inBlackAndWhite : display == smMono ? inMonochrome : inColor;
    // The mask works because columnCount is a power of two. With contrast 1, inBlackAndWhite (2)
    // becomes inHighContrast (3).
    return (column ^ contrast) & (columnCount - 1);
}

} // namespace

void TURLView::draw()
{
    keepCurrentRegionInView();

    const int column = colorColumn();
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer row;
        row.moveChar(0, ' ', plainText[column], size.x);
        if (delta.y + y < limit.y) {
            const auto line = rendering->lineFile.read(delta.y + y);
            if (!line) {
                // Only once: the report itself has the view drawn again.
                if (!std::exchange(drawFailed, true))
                    capfprtf(stderr, Message::FileError, "reading", "file.");
                // The rows already written stay on the screen, and no change of region is
                // announced.
                return;
            }
            const std::string_view shown = beforeFirst(line->text, '\r');
            // Negative once the view is scrolled past the indent: with indent 2 and delta.x 5 it
            // is -3, so the loop starts at character 3, which lands in column 0.
            const int left = line->indent - delta.x;
            const int end = std::min(static_cast<int>(shown.size()), size.x - left);
            for (int at = std::max(-left, 0); at < end; ++at)
                row.moveChar(left + at, shown[at], anchorColor(line->textOffset + at, column));
        }
        writeLine(0, y, size.x, 1, row);
    }
    announceCurrentRegion();
}

std::optional<Line> TURLView::readLine(int line)
{
    const auto result = rendering->lineFile.read(line);
    if (!result)
        capfprtf(stderr, Message::FileError, "reading", "file.");
    return result;
}

void TURLView::keepCurrentRegionInView()
{
    const TRegion* const region = currentRegion();
    if (!region)
        return;

    const Offset start = rendering->lineFile.textOffset(delta.y);
    const Offset end = rendering->lineFile.recordOffset(endOfVisibleLines());
    // An empty region at the very start is in view too, or Tab could never get past several of them.
    if (region->start < end && (region->end > start || region->start == start))
        return;

    // If no region lies in view, the current one is kept although it is out of sight.
    const int visible = rendering->regions.firstWithin(start, end);
    if (visible != noRegion)
        current = visible;
}

uint8_t TURLView::anchorColor(Offset offset, int column)
{
    const bool isCurrent = currentRegion() && currentRegion()->contains(offset);
    // A search hit takes precedence over region colors.
    if (hit.contains(offset))
        return isCurrent ? hitInCurrentRegion[column] : searchHit[column];
    if (isCurrent)
        return inCurrentRegion[column];
    return rendering->regions.firstAt(offset) != noRegion ? inOtherRegion[column] : plainText[column];
}

void TURLView::announceCurrentRegion()
{
    if (!appRunning || currentRegion() == redrawNotice.region)
        return;
    // A pending notice is not replaced. Clearing its region makes the next draw that has a current
    // region see a difference and come here again.
    if (redrawNotice.pending)
        redrawNotice.region = nullptr;
    else
        redrawNotice = {true, this, currentRegion()};
}
