/// The program's heap: an arena of fixed size, divided into chunks, that hands out blocks by first fit.
///
/// A block is a whole number of 16-byte units and begins with a 4-byte header. One circular list holds,
/// chunk after chunk, the chunk's head and its free blocks in address order. A damaged header or link
/// aborts the program. Memory that was never handed out is never touched, and so costs the host nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class HeapState { Damaged = -1, Exhausted = 1, Sound = 2 };

class Heap {
public:
    struct Limits {
        size_t budget;    ///< Bytes in all.
        size_t chunkSize; ///< A power of two from 4 KiB to 1 MiB; halved as long as the system refuses.
        size_t tableSize; ///< At most 256, and one more than the number of chunks there may be.
    };

    /// Aborts the program when no chunk can be had.
    explicit Heap(Limits limits);
    ~Heap();
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    /// The top end of the first free block that is large enough, or null. `alignment` is a power of two.
    void* allocate(size_t size, size_t alignment = unitSize);
    void release(void* bytes);
    /// Moves the block whenever its number of units changes and there is room.
    void* reallocate(void* bytes, size_t size);
    size_t usableSize(void* bytes) const;

    size_t freeBytes() const { return freeTotal; }
    /// Walks the whole free list.
    HeapState check() const;

    static constexpr size_t unitSize = 16;

private:
    /// A place in the arena, counted in units. The list's sentinel is at 0.
    using Place = uint32_t;
    struct HeapBlock;
    struct Span;

    bool mapArena(const Limits& limits);
    void openNextChunk();
    Place headOf(size_t chunk) const;
    Place endOf(size_t chunk) const;
    HeapBlock& at(Place place) const;
    Place placeOf(void* bytes) const;
    bool followsSoundly(Place place) const;
    Place next(Place place) const;

    Place firstFit(size_t units);
    Place firstFitInChunk(size_t chunk, size_t units);
    Place firstFitInSpan(size_t span, size_t units);
    Place split(Place place, size_t topUnits);
    Place align(Place place, size_t units, size_t alignment);
    void addToList(Place place);
    Place freeBlockBelow(Place place) const;
    void link(Place place, Place previous);
    void unlink(Place place);

    Span* spans = nullptr; ///< Also the start of the mapping, whose rest is the arena.
    size_t mappedSize = 0;
    std::byte* arena = nullptr;
    Place arenaEnd = 0;
    size_t chunkUnits = 0;
    size_t chunkCount = 0;
    size_t openChunks = 0; ///< The others are free and not yet in the list, which would touch them.
    size_t freeTotal = 0;
    std::array<uint16_t, 256> largestInChunk{}; ///< No free block of the chunk has more units.
};

/// The heap behind malloc(): 127 chunks of 128 KiB, set up on first use. The environment variable
/// QUORVEL_HEAP_KIB lowers the budget, which lets a test bring about a shortage. It stays unused in the unit
/// tests and under the sanitizers, where malloc() is the system's.
Heap& programHeap();

HeapState heapCheck();
size_t heapFreeBytes();
