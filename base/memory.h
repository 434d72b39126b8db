/// Allocation that never fails, and the reserve that makes it so.
///
/// When the heap has no room, memory is given back in a fixed order: the framework's discardable buffers,
/// cached documents, then the blocks of the reserve from slot 0 up. Giving back the last one ends the
/// program. Empty slots are the sign by which the rest of the program sheds work.
///
/// The whole reserve is no more than one block of the largest size, and an editor or a long address needs
/// several. So a few of those are held too, and go just before the reserve's last block.
#pragma once

#include <array>
#include <cstddef>

/// Asking for more in one piece is a fatal stop.
constexpr size_t maxAllocation = 65279;

constexpr size_t reserveBlockSize = 4128;
inline std::array<void*, 16> reserveBlocks{};

/// One more than the highest slot given back since the formatter cleared it.
inline int reserveHighWater = 0;

/// While this is not zero, no cached document is freed to make room.
inline int busyCount = 0;

/// While this is not zero, every allocation and release checks the heap, and the reserve is not refilled.
inline int heapCheckState = 0;

/// Keeps cached documents alive while a dialog or a list change refers to them.
class BusyLock {
public:
    BusyLock() { ++busyCount; }
    ~BusyLock() { --busyCount; }
    BusyLock(const BusyLock&) = delete;
    BusyLock& operator=(const BusyLock&) = delete;
};

/// The reserve is in use between these two calls; outside them, memory never counts as short.
void fillReserve();
void freeReserve();
bool reserveIsInUse();

/// Whether that many blocks of the reserve, from 1 up, have been given back.
bool reserveHasLost(size_t blocks);
/// Slot 0 is empty.
bool memoryIsShort();
/// Slot 1 is empty.
bool memoryIsVeryShort();

/// Frees one cached document, else one block of the reserve, else ends the program. A test brings about a
/// shortage by calling this after fillReserve(); the next xfree() ends it.
void ReleaseSomeMemory();

/// Whether that many bytes can be had in blocks of the largest size. Frees discardable buffers and cached
/// documents to that end, but never the reserve.
bool makeRoom(size_t bytes);

/// The bodies of operator new and operator delete. A block is never null, and a size of 0 counts as 1.
void* allocateBlock(size_t size);
void releaseBlock(void* block);

/// The same for the protocol library and the stack. xrealloc() always moves the block.
void* xmalloc(size_t size);
void* xcalloc(size_t count, size_t size);
void* xrealloc(void* block, size_t size);
void xfree(void* block);
