/// The C library's allocation functions, replaced at link time so that every library uses the program's heap.

#include "base/heap.h"
#include "base/memory.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <unistd.h>

namespace {

// Sets errno and gives null in one expression, so that a caller can return it directly or from a
// conditional.
void* failWith(int error)
{
    errno = error;
    return nullptr;
}

void* orNoMemory(void* block)
{
    return block ? block : failWith(ENOMEM);
}

} // namespace

extern "C" {

void* malloc(size_t size) noexcept
{
    return orNoMemory(programHeap().allocate(size));
}

void free(void* block) noexcept
{
    programHeap().release(block);
}

void* realloc(void* block, size_t size) noexcept
{
    void* resized = programHeap().reallocate(block, size);
    // With size 0, null need not mean a failure, so it is passed on without setting errno.
    return size == 0 ? resized : orNoMemory(resized);
}

// Makes room as operator new does, except where that would be a fatal stop that a library cannot foresee.
void* calloc(size_t count, size_t size) noexcept
{
    size_t total = 0;
    // An unchecked product could wrap to a small number: with 64-bit sizes, 2^33 items of 2^31
    // bytes come to 0, and the caller would write far past the block.
    if (__builtin_mul_overflow(count, size, &total))
        return failWith(ENOMEM);
    const bool canMakeRoom = total <= maxAllocation && reserveIsInUse();
    void* block = canMakeRoom ? allocateBlock(total) : programHeap().allocate(total);
    return block ? std::memset(block, 0, total) : failWith(ENOMEM);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    // Zero has no bit set, so it is refused here too.
    if (!std::has_single_bit(alignment))
        return failWith(EINVAL);
    return orNoMemory(programHeap().allocate(size, alignment));
}

void* memalign(size_t alignment, size_t size) noexcept
{
    return aligned_alloc(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept
{
    // The error is the return value here, not errno, and `*result` is left untouched on failure.
    if (!std::has_single_bit(alignment) || alignment < sizeof(void*))
        return EINVAL;
    void* block = programHeap().allocate(size, alignment);
    if (!block)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(size_t size) noexcept
{
    return aligned_alloc(getpagesize(), size);
}

void* pvalloc(size_t size) noexcept
{
    // Unsigned negation gives the distance to the next page boundary: with pages of 4096, 5000
    // gets 3192 more and becomes 8192, while 8192 gets nothing. A size within the last page of the
    // range wraps to 0, which the next line catches.
    const size_t wholePages = size + -size % getpagesize();
    return wholePages < size ? failWith(ENOMEM) : valloc(wholePages);
}

size_t malloc_usable_size(void* block) noexcept
{
    return block ? programHeap().usableSize(block) : 0;
}

} // extern "C"
