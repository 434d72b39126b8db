#include "base/memory.h"

#include "base/fatal.h"
#include "base/heap.h"
#include "base/hooks.h"
#include "base/messages.h"
#include "platform/clock.h"
#include "ui/memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <utility>

namespace {

constexpr size_t smallSafetyPoolSize = 16;
constexpr int lastCheckWithPause = 4;
constexpr Milliseconds damagedHeapPause{5000};

bool reserveInUse = false;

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

void fillEmptySlots()
{
    for (auto slot = reserveBlocks.rbegin(); slot != reserveBlocks.rend(); ++slot)
        if (!*slot && !(*slot = std::malloc(reserveBlockSize)))
            return;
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
    fillEmptySlots();
    reserveInUse = true;
}

void freeReserve()
{
    reserveInUse = false;
    for (void*& block : reserveBlocks)
        std::free(std::exchange(block, nullptr));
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
        } else if (!TBufListEntry::freeHead() && !releaseDocumentUnlessBusy()) {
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

    const auto held = std::ranges::find_if(reserveBlocks, [](void* block) { return block != nullptr; });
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
        if (!TBufListEntry::freeHead())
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
