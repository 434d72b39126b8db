#pragma once

#include <cstddef>

/// Decides whether a page may have one more link, form or control, and counts those that it may not.
///
/// The gate closes when memory is very short. It closes earlier when the page has had its share of the heap,
/// or when one more item would leave no room to format the page and to go on to the next: the reserve is too
/// small for that. It stays closed for the rest of the page.
class MemoryGate {
public:
    bool isOpen();

    /// For an item that keeps about that many bytes of text, of which a view will copy `valueLength`.
    bool admits(size_t bytes, size_t valueLength = 0);

private:
    size_t spent = 0;
    size_t owedToView = 0;
    size_t nextLook = 0; ///< The heap is looked at again when that much is spent.
    bool closed = false;
};
