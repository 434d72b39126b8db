#include "base/memory.h"

#include "base/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using testing::ExitedWithCode;

long blocksHeld()
{
    return std::ranges::count_if(reserveBlocks, [](void* block) { return block != nullptr; });
}

TEST(Memory, TheReserveSignalsShortageAndComesBackWithTheNextRelease)
{
    EXPECT_FALSE(memoryIsShort() || memoryIsVeryShort());
    fillReserve();
    ReleaseSomeMemory();
    EXPECT_TRUE(memoryIsShort());
    EXPECT_FALSE(memoryIsVeryShort());
    ReleaseSomeMemory();
    EXPECT_TRUE(memoryIsVeryShort());
    EXPECT_EQ(reserveHighWater, 2);
    EXPECT_EQ(busyCount, 0);

    heapCheckState = 1;
    xfree(xmalloc(1));
    EXPECT_EQ(blocksHeld(), 14);
    heapCheckState = 0;
    xfree(xmalloc(1));
    EXPECT_EQ(blocksHeld(), 16);
    EXPECT_EQ(reserveHighWater, 2);

    freeReserve();
    xfree(xmalloc(1));
    EXPECT_EQ(blocksHeld(), 0);
    EXPECT_FALSE(memoryIsShort());
}

TEST(Memory, GivingBackTheLastBlockEndsTheProgram)
{
    fillReserve();
    for (int slot = 0; slot < 15; ++slot)
        ReleaseSomeMemory();
    EXPECT_EXIT(ReleaseSomeMemory(), ExitedWithCode(111), "called from:  ReleaseSomeMemory");
    freeReserve();
}

TEST(Memory, ARequestAboveTheLimitEndsTheProgram)
{
    xfree(xmalloc(65279));
    EXPECT_EXIT(xmalloc(65280), ExitedWithCode(110), "called from:  new");
    EXPECT_EXIT(xcalloc(SIZE_MAX / 2 + 2, 2), ExitedWithCode(110), "called from:  new");
}

TEST(Memory, ADamagedHeapEndsTheProgramOnceChecksAreOn)
{
    auto* block = static_cast<char*>(programHeap().allocate(1));
    programHeap().allocate(1);
    programHeap().release(block);
    block[-4] ^= 1;
    xfree(xmalloc(1));

    setenv("QUORVEL_PAUSE_PERCENT", "0", true);
    EXPECT_EXIT((heapCheckState = 1, xmalloc(1)), ExitedWithCode(255), "called from:  new");
    EXPECT_EXIT((heapCheckState = 1, releaseBlock(nullptr)), ExitedWithCode(255), "called from:  delete");
    EXPECT_EXIT((heapCheckState = 2, xmalloc(1)), ExitedWithCode(255), "^$");
    block[-4] ^= 1;
}

TEST(Memory, ReallocationAlwaysMovesTheBytes)
{
    void* block = xcalloc(3, 2);
    std::memcpy(block, "abc", 3);
    for (size_t size : {6, 5000, 4}) {
        void* moved = xrealloc(block, size);
        EXPECT_NE(moved, block);
        EXPECT_STREQ(static_cast<char*>(moved), "abc");
        block = moved;
    }
    block = xrealloc(block, 0);
    EXPECT_NE(block, nullptr);
    xfree(block);
}

} // namespace
