#include "base/memory.h"

#include "base/fatal.h"
#include "base/heap.h"
#include "base/hooks.h"
#include "base/messages.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "ui/memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <span>
#include <utility>

namespace {

constexpr size_t smallSafetyPoolSize = 16;
constexpr int lastCheckWithPause = 4;
constexpr Milliseconds damagedHeapPause{5000};

/// A small heap has fewer large blocks, so that they take no more than this part of it.
constexpr size_t largeBlocksPart = 4;

bool reserveInUse = false;

std::array<void*, 16> largeBlockSlots{};
std::span<void*> largeBlocks;

void stopIfHeapIsDamaged(const char* name)
{
    if (heapCheckState == 0 || heapCheck() != HeapState::Damaged)
        return;
    if (heapCheckState++ == 1)
        breakout(name, Fatal::HeapCheck);
    // The fatal stop itself has allocated, and cannot be started over.
    if (heapCheckState <= lastCheckWithPause)
        pauseFor(damagedHeapPause);
    std::exit(static_cast<int>(Fatal::HeapCheck));
}

/// From the top slot down; false when the heap has run out.
bool fill(std::span<void*> slots, size_t blockSize)
{
    return std::all_of(slots.rbegin(), slots.rend(),
                       [&](void*& slot) { return slot || (slot = std::malloc(blockSize)); });
}

/// The large blocks come first, so that memory counts as short for as long as one of them is missing.
void fillEmptySlots()
{
    if (fill(largeBlocks, maxAllocation))
        fill(reserveBlocks, reserveBlockSize);
}

bool releaseLargeBlock()
{
    const auto held = std::ranges::find_if(largeBlocks, std::identity());
    if (held == largeBlocks.end())
        return false;
    std::free(std::exchange(*held, nullptr));
    return true;
}

bool releaseDocumentUnlessBusy()
{
    if (busyCount != 0)
        return false;
    const BusyLock lock;
    return releaseCachedDocument();
}

[[noreturn]] void stopForLackOfMemory()
{
    // The report needs memory too: the reserve must not take it back, and a second failure ends at once.
    static bool stopping = false;
    if (std::exchange(stopping, true))
        std::exit(static_cast<int>(Fatal::OutOfMemory));
    reserveInUse = false;
    cap_fprintf(stderr, "quorvel:  Insufficient memory to complete operation.\n");
    breakout("ReleaseSomeMemory", Fatal::OutOfMemory);
}

} // namespace

void fillReserve()
{
    const size_t affordable = heapFreeBytes() / largeBlocksPart / maxAllocation;
    largeBlocks = std::span(largeBlockSlots).first(std::min(affordable, largeBlockSlots.size()));
    fillEmptySlots();
    reserveInUse = true;
}

void freeReserve()
{
    reserveInUse = false;
    for (void*& block : reserveBlocks)
        std::free(std::exchange(block, nullptr));
    while (releaseLargeBlock()) {
    }
}

bool reserveIsInUse()
{
    return reserveInUse;
}

bool reserveHasLost(size_t blocks)
{
    return reserveInUse && !reserveBlocks[blocks - 1];
}

bool memoryIsShort()
{
    return reserveHasLost(1);
}

bool memoryIsVeryShort()
{
    return reserveHasLost(2);
}

bool releaseCheapMemory()
{
    return TBufListEntry::freeHead() || releaseDocumentUnlessBusy();
}

bool makeRoom(size_t bytes)
{
    // The count of free bytes says nothing about their pieces, so the blocks are taken, chained and given
    // back.
    void* chain = nullptr;
    size_t found = 0;
    while (found < bytes) {
        if (void* block = std::malloc(maxAllocation)) {
            *static_cast<void**>(block) = std::exchange(chain, block);
            found += maxAllocation;
        } else if (!releaseCheapMemory()) {
            break;
        }
    }
    while (chain)
        std::free(std::exchange(chain, *static_cast<void**>(chain)));
    return found >= bytes;
}

void ReleaseSomeMemory()
{
    if (releaseDocumentUnlessBusy())
        return;

    const auto held = std::ranges::find_if(reserveBlocks, std::identity());
    if (held == reserveBlocks.end())
        stopForLackOfMemory();
    std::free(std::exchange(*held, nullptr));
    reserveHighWater = std::max(reserveHighWater, static_cast<int>(held - reserveBlocks.begin()) + 1);
    if (held + 1 == reserveBlocks.end())
        stopForLackOfMemory();
}

void* allocateBlock(size_t size)
{
    stopIfHeapIsDamaged("new");
    if (size > maxAllocation)
        breakout("new", Fatal::BlockTooLarge);
    for (;;) {
        if (void* block = std::malloc(std::max<size_t>(size, 1)))
            return block;
        if (releaseCheapMemory())
            continue;
        if (!reserveHasLost(reserveBlocks.size() - 1) || !releaseLargeBlock())
            ReleaseSomeMemory();
    }
}

void releaseBlock(void* block)
{
    stopIfHeapIsDamaged("delete");
    if (!block)
        return;
    std::free(block);
    if (TVMemMgr::safetyPoolExhausted())
        TVMemMgr::resizeSafetyPool(smallSafetyPoolSize);
    if (memoryIsShort() && heapCheckState == 0 && !TVMemMgr::safetyPoolExhausted())
        fillEmptySlots();
}

void* xmalloc(size_t size)
{
    return allocateBlock(size);
}

void* xcalloc(size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total))
        breakout("new", Fatal::BlockTooLarge);
    return std::memset(allocateBlock(total), 0, total);
}

void* xrealloc(void* block, size_t size)
{
    void* moved = allocateBlock(size);
    if (block) {
        std::memcpy(moved, block, std::min(size, malloc_usable_size(block)));
        releaseBlock(block);
    }
    return moved;
}

void xfree(void* block)
{
    if (block)
        releaseBlock(block);
}
