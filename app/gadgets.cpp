/*
 * Keeps the figures of the gadgets current at little cost. An update() passes its value to
 * display(), which redraws only when the text differs from the last one. The heap view also limits
 * its checks by time, and the disk view its readings by counting updates.
 */
#include "app/gadgets.h"

#include "base/fatal.h"
#include "base/messages.h"
#include "base/run_state.h"
#include "base/settings.h"
#include "base/temp_name.h"
#include "net/socket.h"

#include <cinttypes>
#include <utility>

namespace {

constexpr size_t textSize = 24;
// The first number of 14 digits: a smaller one fits the 13 columns of a counter, and this one is
// shown as 9536743M.
constexpr uint64_t firstCountTooWide = 10'000'000'000'000;
constexpr uint64_t mebibyte = 1 << 20;

/// A page of many links leaves so many holes that a check takes longer than answering a key.
constexpr Milliseconds heapCheckInterval{250};

} // namespace

void TGadget::draw()
{
    const uint8_t colour = getColor(ColorRole::MenuText);
    // Blanks the whole row first, or a shorter text would leave the end of a longer one.
    writeChar(0, 0, ' ', colour, size.x);
    writeStr(0, 0, text, colour);
}

bool TGadget::display(std::string_view newText)
{
    if (newText == text)
        return false;
    text = newText;
    drawView();
    return true;
}

bool TGadget::display(uint64_t byteCount)
{
    char figure[textSize];
    if (byteCount < firstCountTooWide)
        std::snprintf(figure, sizeof figure, "%12" PRIu64, byteCount);
    else
        std::snprintf(figure, sizeof figure, "%11" PRIu64 "M", byteCount / mebibyte);
    return display(figure);
}

void TClockView::update()
{
    const std::time_t time = std::time(nullptr);
    std::tm local{};
    localtime_r(&time, &local);
    char digits[textSize];
    display({digits, std::strftime(digits, sizeof digits, "%H:%M:%S", &local)});
}

std::optional<size_t> THeapView::GetHeapSize()
{
    if (now() >= nextCheck) {
        heapState = heapCheck();
        // Counted from the end of the check, so that a slow one is still followed by the full
        // pause.
        nextCheck = now() + heapCheckInterval;
    }
    if (heapState == HeapState::Damaged) {
        capfprtf(stderr, Message::HeapDamaged);
        display("Heap corrupt");
        breakout("THeapView::GetHeapSize", Fatal::HeapDamaged);
    }
    return heapState == HeapState::Sound ? std::optional(heapFreeBytes()) : std::nullopt;
}

void THeapView::update()
{
    if (const auto freeBytes = GetHeapSize())
        display(*freeBytes);
    else
        display("     No heap");
}

uint64_t TSockView::totalBytes()
{
    return socketByteCount();
}

void TSockView::update()
{
    display(totalBytes());
}

uint64_t TDiskView::freeSpace()
{
    return freeTemporarySpace();
}

// While neither the figure nor diskActivity changes, the gaps grow: after a new figure, the disk
// is asked at updates 1, 2, 5, 12 and 27. A new figure or disk activity brings the short gaps
// back.
void TDiskView::update()
{
    if (std::exchange(diskActivity, false))
        interval = 1;
    else if (++counter < interval)
        return;
    else
        interval = 2 * interval + 1;
    counter = 0;
    if (display(freeSpace()))
        interval = 0;
}
