#pragma once

#include "render/document/converters.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

/// Decides whether a page may have one more link, form or control, and counts those that it may not.
///
/// The gate closes when memory is very short or the page has had its share of the heap, and stays closed for
/// the rest of the page. While it lasts, it holds the memory that will be needed to format what it has let
/// in, and to go on to the next page: so a page that fills the heap is still shown to its end.
class MemoryGate {
public:
    bool isOpen();

    /// For an item that keeps about that many bytes of text, of which a view will copy `valueLength`.
    bool admits(size_t bytes, size_t valueLength = 0);

    /// Counts an item that was let in but cannot be made now that the gate has closed.
    void leaveOut();

private:
    size_t spent = 0;
    size_t owedToView = 0;
    std::vector<std::unique_ptr<char[]>> setAside;
    std::optional<LeftOutReason> closed; ///< Why the gate closed, once it has.
};
