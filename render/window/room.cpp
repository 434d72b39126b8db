#include "render/window/room.h"

#include "base/memory.h"
#include "base/messages.h"
#include "render/document/htext.h"

namespace {

/// More than the formatter uses up, so that a page which has filled the heap can still be worked and left.
constexpr size_t blocksToSpare = 8;

/// Enough to load and format a small page.
constexpr size_t windowBytes = maxAllocation;

/// What is less than one block goes through the reserve like any other allocation.
bool hasMemory(size_t bytes)
{
    return makeRoom(bytes - bytes % maxAllocation) && !reserveHasLost(blocksToSpare);
}

bool refuse(const char* reason)
{
    HTAlert(reason);
    return false;
}

} // namespace

bool hasRoomFor(size_t bytes)
{
    return hasMemory(bytes) || refuse("There is no memory for that. Close a window first.");
}

bool hasRoomForWindow(size_t bytes)
{
    if (!makeRoomForFiles(descriptorsForAWindow))
        return refuse("Too many files are open for another window. Close one first.");
    return hasMemory(windowBytes + bytes) ||
           refuse("There is no memory for another window. Close one first.");
}
