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
    // When both hold, short memory is named: it concerns every page, not only this one.
    if (!closed && memoryIsVeryShort())
        closed = LeftOutReason::MemoryShort;
    else if (!closed && spent > pageShare)
        closed = LeftOutReason::PageShare;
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
    if (closed)
        leaveOut();
    return !closed;
}

void MemoryGate::leaveOut()
{
    HTML_skipItem(closed.value_or(LeftOutReason::MemoryShort));
}
