#include "base/heap.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

struct Heap::HeapBlock {
    char marker;
    uint8_t chunk;  ///< From 1 up; 0 in the sentinel.
    uint16_t units; ///< The header included; 0 in a chunk's head.
    Place next;     ///< The two links take the place of the user's bytes while the block is free.
    Place previous;
};

/// An index to a short run of units. With it, neither finding a block nor putting one back walks along the
/// thousands of holes that a chunk can have.
struct Heap::Span {
    uint64_t listed;  ///< One bit for each unit at which a node of the list begins.
    uint16_t largest; ///< No free block that begins here has more units.
};

namespace {

constexpr char blockMarker = 'S';
constexpr size_t headerSize = 4;
constexpr size_t spanUnits = 64;
constexpr size_t smallestChunk = 4096;
constexpr size_t kibibyte = 1024;

constexpr size_t heapChunkSize = 128 * kibibyte;
constexpr size_t heapMaxChunks = 128; ///< The sentinel takes the first number.
constexpr size_t heapBudget = (heapMaxChunks - 1) * heapChunkSize;

size_t unitsFor(size_t size)
{
    return size / Heap::unitSize + (size % Heap::unitSize + headerSize - 1) / Heap::unitSize + 1;
}

uint64_t bitOf(size_t place)
{
    return uint64_t{1} << place % spanUnits;
}

void require(bool sound)
{
    if (!sound)
        std::abort();
}

Heap::Limits limitsFromEnvironment()
{
    Heap::Limits limits{heapBudget, heapChunkSize, heapMaxChunks};
    if (const char* text = std::getenv("QUORVEL_HEAP_KIB"))
        limits.budget = std::max(std::strtoul(text, nullptr, 10) * kibibyte, limits.chunkSize);
    return limits;
}

} // namespace

Heap::Heap(Limits limits)
{
    while (!mapArena(limits)) {
        limits.chunkSize /= 2;
        require(limits.chunkSize >= smallestChunk);
    }
    at(0) = {blockMarker, 0, 0, 0, 0};
    freeTotal = (arenaEnd - headOf(1) - chunkCount) * unitSize;
}

Heap::~Heap()
{
    munmap(spans, mappedSize);
}

bool Heap::mapArena(const Limits& limits)
{
    size_t size = std::min(limits.budget, (limits.tableSize - 1) * limits.chunkSize);
    if (size % limits.chunkSize < smallestChunk)
        size -= size % limits.chunkSize;
    chunkUnits = limits.chunkSize / unitSize;
    chunkCount = (size + limits.chunkSize - 1) / limits.chunkSize;
    arenaEnd = static_cast<Place>(headOf(1) + size / unitSize);

    // The arena begins one header short of a unit's boundary, which aligns the user's bytes.
    static_assert(sizeof(Span) % unitSize == 0);
    const size_t arenaOffset = (arenaEnd / spanUnits + 1) * sizeof(Span) + unitSize - headerSize;
    mappedSize = arenaOffset + arenaEnd * unitSize;
    void* mapping = mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (chunkCount == 0 || mapping == MAP_FAILED)
        return false;
    madvise(mapping, mappedSize, MADV_NOHUGEPAGE); // One touched byte would make 2 MiB resident.
    spans = static_cast<Span*>(mapping);
    arena = static_cast<std::byte*>(mapping) + arenaOffset;
    return true;
}

void Heap::openNextChunk()
{
    const auto chunk = static_cast<uint8_t>(++openChunks);
    const Place head = headOf(chunk);
    at(head) = {blockMarker, chunk, 0, 0, 0};
    link(head, at(0).previous);
    at(head + 1) = {blockMarker, chunk, static_cast<uint16_t>(endOf(chunk) - head - 1), 0, 0};
    addToList(head + 1);
}

// The first span is the sentinel's alone, so that every chunk begins with a span.
Heap::Place Heap::headOf(size_t chunk) const
{
    return static_cast<Place>(spanUnits + (chunk - 1) * chunkUnits);
}

Heap::Place Heap::endOf(size_t chunk) const
{
    return std::min(headOf(chunk + 1), arenaEnd);
}

Heap::HeapBlock& Heap::at(Place place) const
{
    return *reinterpret_cast<HeapBlock*>(arena + place * unitSize);
}

/// Aborts unless the bytes are those of a sound block in use.
Heap::Place Heap::placeOf(void* bytes) const
{
    const size_t offset =
        reinterpret_cast<uintptr_t>(bytes) - reinterpret_cast<uintptr_t>(arena) - headerSize;
    require(offset % unitSize == 0 && offset / unitSize < arenaEnd);
    const auto place = static_cast<Place>(offset / unitSize);
    const HeapBlock& block = at(place);
    require(block.marker == blockMarker && block.units != 0 && block.chunk >= 1 && block.chunk <= openChunks);
    require(place > headOf(block.chunk) && place + block.units <= endOf(block.chunk));
    const HeapBlock& head = at(headOf(block.chunk));
    require(head.marker == blockMarker && head.chunk == block.chunk && head.units == 0);
    require(!(spans[place / spanUnits].listed & bitOf(place)));
    return place;
}

/// Whether the node after this one in the list is what it must be.
bool Heap::followsSoundly(Place place) const
{
    if (at(place).next >= arenaEnd)
        return false;
    const HeapBlock& node = at(at(place).next);
    return node.marker == blockMarker && node.chunk <= openChunks && node.previous == place;
}

Heap::Place Heap::next(Place place) const
{
    require(followsSoundly(place));
    return at(place).next;
}

void* Heap::allocate(size_t size, size_t alignment)
{
    const size_t needed = unitsFor(size);
    const size_t slack = alignment > unitSize ? alignment / unitSize - 1 : 0;
    const size_t units = needed + slack;
    Place place = firstFit(units);
    if (place == 0)
        return nullptr;

    if (at(place).units == units)
        unlink(place);
    else
        place = split(place, units);
    if (slack != 0)
        place = align(place, needed, alignment);
    freeTotal -= needed * unitSize;
    return arena + place * unitSize + headerSize;
}

/// This and the next two give 0 when nothing fits, and then leave a tighter bound for the next search.
Heap::Place Heap::firstFit(size_t units)
{
    for (size_t chunk = 1; chunk <= openChunks; ++chunk)
        if (largestInChunk[chunk] >= units)
            if (const Place place = firstFitInChunk(chunk, units))
                return place;

    const size_t fresh = openChunks + 1;
    if (fresh > chunkCount || units >= endOf(fresh) - headOf(fresh))
        return 0;
    openNextChunk();
    return headOf(fresh) + 1;
}

Heap::Place Heap::firstFitInChunk(size_t chunk, size_t units)
{
    uint16_t largest = 0;
    const Place end = endOf(chunk);
    for (size_t span = headOf(chunk) / spanUnits; span * spanUnits < end; ++span) {
        if (spans[span].largest >= units)
            if (const Place place = firstFitInSpan(span, units))
                return place;
        largest = std::max(largest, spans[span].largest);
    }
    largestInChunk[chunk] = largest;
    return 0;
}

Heap::Place Heap::firstFitInSpan(size_t span, size_t units)
{
    uint16_t largest = 0;
    for (uint64_t listed = spans[span].listed; listed != 0; listed &= listed - 1) {
        const auto place = static_cast<Place>(span * spanUnits + std::countr_zero(listed));
        const HeapBlock& block = at(place);
        require(block.previous < arenaEnd && next(block.previous) == place);
        if (block.units >= units)
            return place;
        largest = std::max(largest, block.units);
    }
    spans[span].largest = largest;
    return 0;
}

/// Makes the top end of a block a block of its own. The lower part keeps its place in the list.
Heap::Place Heap::split(Place place, size_t topUnits)
{
    HeapBlock& block = at(place);
    block.units = static_cast<uint16_t>(block.units - topUnits);
    const Place top = place + block.units;
    at(top) = {blockMarker, block.chunk, static_cast<uint16_t>(topUnits), 0, 0};
    return top;
}

/// Cuts an aligned block out of a larger one, and puts back what is left at either end.
Heap::Place Heap::align(Place place, size_t units, size_t alignment)
{
    const auto address = reinterpret_cast<uintptr_t>(&at(place)) + headerSize;
    if (const size_t gap = -address % alignment / unitSize) {
        const Place front = place;
        place = split(front, at(front).units - gap);
        addToList(front);
    }
    if (at(place).units > units)
        addToList(split(place, at(place).units - units));
    return place;
}

void Heap::release(void* bytes)
{
    if (!bytes)
        return;
    const Place place = placeOf(bytes);
    freeTotal += at(place).units * unitSize;
    addToList(place);
}

/// Merges the block with free neighbours. A head has no units, and so never merges.
void Heap::addToList(Place place)
{
    const Place below = freeBlockBelow(place);
    const Place above = next(below);
    require(below + at(below).units <= place);
    if (above == place + at(place).units && at(above).units != 0) {
        at(place).units += at(above).units;
        unlink(above);
    }
    if (below + at(below).units == place) {
        at(below).units += at(place).units;
        place = below;
    } else {
        link(place, below);
    }

    const HeapBlock& block = at(place);
    Span& span = spans[place / spanUnits];
    span.largest = std::max(span.largest, block.units);
    largestInChunk[block.chunk] = std::max(largestInChunk[block.chunk], block.units);
}

/// The search ends at the chunk's head at the latest.
Heap::Place Heap::freeBlockBelow(Place place) const
{
    size_t span = place / spanUnits;
    uint64_t listed = spans[span].listed & (bitOf(place) - 1);
    while (listed == 0)
        listed = spans[--span].listed;
    return static_cast<Place>(span * spanUnits + std::bit_width(listed) - 1);
}

void Heap::link(Place place, Place previous)
{
    const Place following = next(previous);
    at(place).next = following;
    at(place).previous = previous;
    at(previous).next = at(following).previous = place;
    spans[place / spanUnits].listed |= bitOf(place);
}

void Heap::unlink(Place place)
{
    const Place following = next(place);
    at(at(place).previous).next = following;
    at(following).previous = at(place).previous;
    spans[place / spanUnits].listed &= ~bitOf(place);
}

void* Heap::reallocate(void* bytes, size_t size)
{
    if (size == 0) {
        release(bytes);
        return nullptr;
    }
    if (!bytes)
        return allocate(size);

    const size_t oldSize = usableSize(bytes);
    if (unitsFor(size) == unitsFor(oldSize))
        return bytes;
    void* moved = allocate(size);
    if (!moved)
        return size <= oldSize ? bytes : nullptr;
    std::memcpy(moved, bytes, std::min(size, oldSize));
    release(bytes);
    return moved;
}

size_t Heap::usableSize(void* bytes) const
{
    return at(placeOf(bytes)).units * unitSize - headerSize;
}

HeapState Heap::check() const
{
    size_t units = 0;
    for (size_t chunk = openChunks + 1; chunk <= chunkCount; ++chunk)
        units += endOf(chunk) - headOf(chunk) - 1;

    Place place = 0;
    do {
        if (!followsSoundly(place))
            return HeapState::Damaged;
        place = at(place).next;
        units += at(place).units;
    } while (place != 0);

    if (units * unitSize != freeTotal)
        return HeapState::Damaged;
    return units == 0 ? HeapState::Exhausted : HeapState::Sound;
}

Heap& programHeap()
{
    // Never destroyed: the libraries free memory until the very end of the process.
    alignas(Heap) static std::byte storage[sizeof(Heap)];
    static Heap* const heap = new (storage) Heap(limitsFromEnvironment());
    return *heap;
}

HeapState heapCheck()
{
    return programHeap().check();
}

size_t heapFreeBytes()
{
    return programHeap().freeBytes();
}
