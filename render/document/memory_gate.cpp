#include "render/document/memory_gate.h"

#include "base/memory.h"
#include "render/document/converters.h"

namespace {

constexpr size_t pageShare = 8 << 20;
constexpr size_t itemCost = 256;     ///< Two anchors and a place in the record file's table.
constexpr size_t itemViewCost = 128; ///< A region and a control.
constexpr size_t headroom = 6 * maxAllocation;
constexpr size_t lookInterval = 16 << 10;

} // namespace

bool MemoryGate::isOpen()
{
    closed = closed || spent > pageShare || memoryIsVeryShort();
    return !closed;
}

bool MemoryGate::admits(size_t bytes, size_t valueLength)
{
    if (isOpen()) {
        spent += itemCost + bytes;
        // A value doubles when all of it is line ends, which become CR LF.
        owedToView += itemViewCost + 2 * valueLength;
        if (spent >= nextLook) {
            nextLook = spent + lookInterval;
            closed = !makeRoom(headroom + owedToView);
        }
    }
    HTML_skippedItems += closed;
    return !closed;
}
