/// What the platform's code asks of the heap while a watch lives. The program's heap gives no block above
/// maxAllocation, and a list that grows with what others make would end a start, so the tests measure it
/// here, where the language's own heap serves.
#pragma once

#include <cstddef>

struct HeapFigures {
    size_t largestBlock = 0;
    size_t totalBytes = 0; ///< Of every block asked for, whether given back or not.
};

class HeapWatch {
public:
    HeapWatch();
    ~HeapWatch();
    HeapWatch(const HeapWatch&) = delete;
    HeapWatch& operator=(const HeapWatch&) = delete;

    HeapFigures figures() const;
};
