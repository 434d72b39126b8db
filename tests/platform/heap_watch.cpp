// Replaces the language's allocation operators in the platform's test program, so that a watch can see
// every block; without one they are plain malloc and free.
#include "tests/platform/heap_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// These are shared by the whole program and atomic, since any thread may allocate while a watch is
// on.
std::atomic<bool> watching = false;
std::atomic<size_t> largest = 0;
std::atomic<size_t> total = 0;

void* allocate(size_t size)
{
    if (watching) {
        total += size;
        // A failed exchange reloads seen, so the loop ends as soon as another thread has stored
        // something at least as large. With size 100 and seen 64, a rival's 128 makes the next
        // test 100 > 128, and 128 stays.
        for (size_t seen = largest; size > seen && !largest.compare_exchange_weak(seen, size);) {
        }
    }
    // malloc(0) may return null, which would look like a full heap here.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

} // namespace

HeapWatch::HeapWatch()
{
    // The figures are cleared before counting starts. They are global, so a second watch inside
    // the first would reset them and its end would stop both.
    largest = 0;
    total = 0;
    watching = true;
}

HeapWatch::~HeapWatch()
{
    watching = false;
}

HeapFigures HeapWatch::figures() const
{
    return {largest, total};
}

void* operator new(size_t size)
{
    return allocate(size);
}

void* operator new[](size_t size)
{
    return allocate(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t& nothrow) noexcept
{
    return operator new(size, nothrow);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}
