/// The language's allocation operators, replaced at link time. See base/memory.h.

#include "base/memory.h"

#include <cstdlib>
#include <new>

void* operator new(size_t size)
{
    return allocateBlock(size);
}

void* operator new[](size_t size)
{
    return allocateBlock(size);
}

// The standard algorithms ask for scratch space in this way, and can do without it.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size);
}

void operator delete(void* block) noexcept
{
    releaseBlock(block);
}

void operator delete[](void* block) noexcept
{
    releaseBlock(block);
}

void operator delete(void* block, size_t) noexcept
{
    releaseBlock(block);
}

void operator delete[](void* block, size_t) noexcept
{
    releaseBlock(block);
}
