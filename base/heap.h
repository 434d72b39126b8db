/// The program's heap: an arena of fixed size, divided into chunks, that hands out blocks by first fit.
///
/// A block is a whole number of 16-byte units and begins with a 4-byte header. One circular list holds,
/// chunk after chunk, the chunk's head and its free blocks in address order. A damaged header or link
/// aborts the program. Memory that was never handed out is never touched, and so costs the host nothing.
#pragma once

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
    size_t freeTotal = 0;
};

/// The heap behind malloc(): 127 chunks of 128 KiB, set up on first use. The environment variable
/// QUORVEL_HEAP_KIB lowers the budget, which lets a test bring about a shortage. It stays unused in the unit
/// tests and under the sanitizers, where malloc() is the system's.
Heap& programHeap();

HeapState heapCheck();
size_t heapFreeBytes();
