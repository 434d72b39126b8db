/*
 * Manages a spare block and a list of window pictures, linked from the oldest to the newest, that
 * can be given up when memory is short. A picture's cells lie right behind its TBufListEntry in
 * one malloc() block. Its holder pointer is cleared when it goes, so the holder can see the loss.
 */
#include "ui/memory.h"

#include "ui/hooks.h"

#include <cstdlib>

namespace {

void* safetyPool = nullptr;
size_t safetyPoolSize = 0;

TBufListEntry* oldestBuffer = nullptr;

} // namespace

void TVMemMgr::resizeSafetyPool(size_t size)
{
    // Freed first, so the new block can reuse the room.
    std::free(safetyPool);
    safetyPool = size ? std::malloc(size) : nullptr;
    safetyPoolSize = size;
}

bool TVMemMgr::safetyPoolExhausted()
{
    return safetyPoolSize && !safetyPool;
}

void TBufListEntry::allocate(TBufListEntry*& holder, TPoint size)
{
    // When the noexcept operator new gives null, the constructor is skipped and the holder gets
    // null.
    holder = new (size) TBufListEntry(holder, size);
}

bool TBufListEntry::freeHead()
{
    TBufListEntry* entry = oldestBuffer;
    while (entry && entry->inUse)
        entry = entry->newer;
    if (!entry)
        return false;
    delete entry;
    return true;
}

TBufListEntry::TBufListEntry(TBufListEntry*& bufferHolder, TPoint extent) : size(extent), holder(bufferHolder)
{
    std::uninitialized_fill_n(reinterpret_cast<Cell*>(this + 1), size.x * size.y, Cell());
    TBufListEntry** end = &oldestBuffer;
    while (*end)
        end = &(*end)->newer;
    *end = this;
}

TBufListEntry::~TBufListEntry()
{
    // Walking the links rather than the entries lets the head be removed like any other entry.
    TBufListEntry** link = &oldestBuffer;
    while (*link != this)
        link = &(*link)->newer;
    *link = newer;
    holder = nullptr;
}

std::span<Cell> TBufListEntry::row(int y)
{
    return {reinterpret_cast<Cell*>(this + 1) + y * size.x, static_cast<size_t>(size.x)};
}

void* TBufListEntry::operator new(size_t)
{
    call_breakout("TBufListEntry::new( )", -1);
}

// Straight from the heap: a picture is not worth a cached document.
void* TBufListEntry::operator new(size_t entryBytes, TPoint size) noexcept
{
    return std::malloc(entryBytes + sizeof(Cell) * size.x * size.y);
}

void TBufListEntry::operator delete(void* block)
{
    std::free(block);
}
