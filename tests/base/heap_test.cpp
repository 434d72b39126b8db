#include "base/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sys/mman.h>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr size_t unit = Heap::unitSize;
constexpr size_t header = 4;
constexpr size_t chunk = 4096;
constexpr size_t wholeChunk = chunk - unit - header;

char* take(Heap& heap, size_t size)
{
    return static_cast<char*>(heap.allocate(size));
}

/// First fit done the slow and obvious way. Holes are keyed by the address that a user would get.
class ModelHeap {
public:
    char* allocate(size_t size)
    {
        const size_t needed = (size + header + unit - 1) / unit * unit;
        const auto hole =
            std::ranges::find_if(holes, [&](const auto& each) { return each.second >= needed; });
        if (hole == holes.end())
            return nullptr;
        char* block = hole->first + (hole->second -= needed);
        if (hole->second == 0)
            holes.erase(hole);
        return block;
    }

    void release(char* block, size_t usableSize)
    {
        holes[block] = usableSize + header;
        for (auto hole = holes.begin(); std::next(hole) != holes.end();)
            if (const auto next = std::next(hole); hole->first + hole->second == next->first) {
                hole->second += next->second;
                holes.erase(next);
            } else {
                ++hole;
            }
    }

private:
    std::map<char*, size_t> holes;
};

TEST(Heap, LimitsDecideHowManyChunksThereAre)
{
    const struct {
        Heap::Limits limits;
        size_t freeBytes;
    } cases[] = {
        {{3 * chunk, chunk, 64}, 3 * (chunk - unit)},
        {{9 * chunk, chunk, 3}, 2 * (chunk - unit)},
        {{3 * chunk - 1, 2 * chunk, 64}, 2 * chunk - unit},
        {{3 * chunk, 2 * chunk, 64}, 3 * chunk - 2 * unit},
    };
    for (const auto& [limits, freeBytes] : cases) {
        Heap heap(limits);
        EXPECT_EQ(heap.freeBytes(), freeBytes);
        EXPECT_EQ(heap.check(), HeapState::Sound);
        size_t blocks = 0;
        while (heap.allocate(0))
            ++blocks;
        EXPECT_EQ(blocks * unit, freeBytes);
        EXPECT_EQ(heap.check(), HeapState::Exhausted);
    }
}

TEST(Heap, NoBlockSpansTwoChunks)
{
    Heap heap({4 * chunk, chunk, 64});
    for (size_t size : {wholeChunk + 1, SIZE_MAX, SIZE_MAX - header})
        EXPECT_EQ(heap.allocate(size), nullptr) << size;
    EXPECT_NE(heap.allocate(wholeChunk), nullptr);
}

TEST(Heap, ChoosesTheBlocksThatAPlainFirstFitWould)
{
    Heap heap({8 * chunk, chunk, 64});
    ModelHeap model;
    std::vector<char*> live;
    while (char* block = take(heap, wholeChunk))
        live.push_back(block);

    std::mt19937 random(1);
    for (int step = 0; step < 30'000; ++step) {
        if (live.empty() || random() % 100 < 52) {
            const size_t size = random() % (random() % 16 == 0 ? 2000 : 60);
            char* block = take(heap, size);
            ASSERT_EQ(static_cast<void*>(block), model.allocate(size)) << "step " << step;
            if (block)
                live.push_back(static_cast<char*>(std::memset(block, 0xFF, heap.usableSize(block))));
        } else {
            std::swap(live[random() % live.size()], live.back());
            model.release(live.back(), heap.usableSize(live.back()));
            heap.release(live.back());
            live.pop_back();
        }
        ASSERT_NE(heap.check(), HeapState::Damaged) << "step " << step;
    }
}

TEST(Heap, AlignedBlocksWasteNothing)
{
    Heap heap({16 * chunk, 16 * chunk, 2});
    const size_t atFirst = heap.freeBytes();
    std::vector<void*> blocks;
    for (size_t alignment : {1, 16, 32, 32, 64, 256, 4096, 4096}) {
        blocks.push_back(heap.allocate(3 * unit - header, alignment));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks.back()) % std::max(alignment, unit), 0u);
        EXPECT_EQ(heap.freeBytes(), atFirst - blocks.size() * 3 * unit);
        EXPECT_EQ(heap.check(), HeapState::Sound);
    }
    for (void* block : blocks)
        heap.release(block);
    EXPECT_NE(heap.allocate(atFirst - header), nullptr);
}

TEST(Heap, ReallocationKeepsTheBytesAndSurvivesAFullHeap)
{
    Heap heap({chunk, chunk, 2});
    void* block = heap.reallocate(nullptr, 20);
    std::strcpy(static_cast<char*>(block), "kept");
    EXPECT_EQ(heap.reallocate(block, 28), block);
    for (size_t size : {200, 100}) {
        void* moved = heap.reallocate(block, size);
        EXPECT_NE(moved, block);
        block = moved;
    }

    while (heap.allocate(0)) {
    }
    EXPECT_EQ(heap.reallocate(block, 109), nullptr);
    EXPECT_EQ(heap.reallocate(block, 5), block);
    EXPECT_STREQ(static_cast<char*>(block), "kept");
    EXPECT_EQ(heap.reallocate(block, 0), nullptr);
    EXPECT_EQ(heap.freeBytes(), 7 * unit);
}

TEST(Heap, DamageIsReportedByTheCheckAndAbortsTheOperations)
{
    const testing::KilledBySignal aborted(SIGABRT);
    Heap heap({chunk, chunk, 2});
    char* freed = take(heap, 40);
    char* inUse = take(heap, 40);
    heap.release(freed);
    alignas(unit) char foreign[2 * unit] = {};
    EXPECT_EXIT(heap.release(foreign + unit), aborted, "");
    EXPECT_EXIT(heap.release(freed), aborted, "");
    EXPECT_EXIT((*(inUse - header) = 'X', heap.release(inUse)), aborted, "");

    // The marker, the size and the two links of a free block.
    for (int offset : {-4, -2, 3, 4}) {
        freed[offset] ^= 0x10;
        EXPECT_EQ(heap.check(), HeapState::Damaged) << offset;
        if (offset != -2) {
            EXPECT_EXIT(heap.release(inUse), aborted, "") << offset;
        }
        freed[offset] ^= 0x10;
    }
}

TEST(Heap, MemoryThatWasNeverHandedOutIsNotResident)
{
    constexpr size_t chunks = 100;
    const size_t page = getpagesize();
    Heap heap({chunks * page, page, chunks + 1});
    const auto inFirstChunk = reinterpret_cast<uintptr_t>(heap.allocate(page / 2));
    heap.check();

    std::vector<unsigned char> resident(chunks - 2);
    void* rest = reinterpret_cast<void*>((inFirstChunk / page + 2) * page);
    ASSERT_EQ(mincore(rest, resident.size() * page, resident.data()), 0);
    EXPECT_EQ(std::ranges::count(resident, 1), 0);
}

// The sanitizers cannot live with a limit on the address space.
#ifndef QUORVEL_SYSTEM_HEAP
TEST(Heap, ChunksAreHalvedWhileTheSystemRefuses)
{
    constexpr size_t mebibyte = 1 << 20;
    const auto makeHeapIn40Mebibytes = [] {
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlimit limit{pages * getpagesize() + 40 * mebibyte, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &limit);
        Heap heap({128 * mebibyte, mebibyte, 129});
        std::exit(heap.freeBytes() == 128 * (mebibyte / 4 - unit) ? 0 : 1);
    };
    EXPECT_EXIT(makeHeapIn40Mebibytes(), testing::ExitedWithCode(0), "");
}
#endif

} // namespace
