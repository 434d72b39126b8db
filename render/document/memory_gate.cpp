#include "render/document/memory_gate.h"

#include "base/memory.h"
#include "render/document/converters.h"

#include <algorithm>

namespace {

constexpr size_t pageShare = 8 << 20;
constexpr size_t itemCost = 256;     ///< Two anchors and a place in the record file's table.
constexpr size_t itemViewCost = 160; ///< A region and a control.
constexpr size_t headroom = 6 * maxAllocation;
constexpr size_t headroomPerByte = 4;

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
        // A small page owes little, so that it keeps its links in what a greedy one has left.
        const size_t owed = owedToView + std::min(headroomPerByte * spent, headroom);
        while (setAside.size() < owed / maxAllocation && isOpen())
            setAside.push_back(std::make_unique_for_overwrite<char[]>(maxAllocation));
    }
    HTML_skippedItems += closed;
    return !closed;
}
