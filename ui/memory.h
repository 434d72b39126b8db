/// The memory that the framework can do without. Nothing here calls operator new, so all of it may be used
/// from inside the allocator.
#pragma once

#include "ui/canvas.h"

#include <cstddef>

/// A block held back so that a shortage shows while a new view can still be refused.
class TVMemMgr {
public:
    static constexpr size_t defaultSafetyPoolSize = 4096;

    /// Gives the pool back and takes one of the new size; 0 for none.
    static void resizeSafetyPool(size_t size = defaultSafetyPoolSize);
    /// Whether the pool has a size but no memory.
    static bool safetyPoolExhausted();
};

/// A window's picture, kept so that the window need not be drawn again when it is uncovered or moved.
class TBufListEntry final : public Surface {
public:
    /// Makes a buffer and stores it in `holder`, which becomes null again when the buffer goes. It stays
    /// null when memory is short.
    static void allocate(TBufListEntry*& holder, TPoint size);

    /// Frees the oldest buffer that is not in use. False when there is none.
    static bool freeHead();

    ~TBufListEntry();
    TBufListEntry(const TBufListEntry&) = delete;
    TBufListEntry& operator=(const TBufListEntry&) = delete;

    std::span<Cell> row(int y) override;

    const TPoint size;
    bool inUse = false;

    /// An entry without room for its cells is a programming error and ends the program.
    static void* operator new(size_t);
    static void operator delete(void* block);

private:
    static void* operator new(size_t entryBytes, TPoint size) noexcept;
    TBufListEntry(TBufListEntry*& holder, TPoint size);

    TBufListEntry*& holder;
    TBufListEntry* newer = nullptr;
};
