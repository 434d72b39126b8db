/// A list of any length whose indexes are checked. It owns its items as far as their type does: a
/// collection of std::unique_ptr frees them, one of plain pointers or numbers does not.
#pragma once

#include "ui/hooks.h"
#include "ui/paged_array.h"

#include <concepts>
#include <cstdint>

enum CollectionError { coIndexError = 1, coOverflow = 2 };

template <class T>
class TNSCollection {
public:
    int getCount() const { return static_cast<int>(items.size()); }
    bool empty() const { return items.empty(); }

    T& at(int index) { return items[checked(index)]; }
    const T& at(int index) const { return items[checked(index)]; }

    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

    /// Appends the item and gives its index.
    int insert(T item)
    {
        if (items.size() == items.maxSize())
            error(coOverflow, getCount());
        items.push_back(std::move(item));
        return getCount() - 1;
    }

    /// Takes the item out; the later ones move up.
    T atRemove(int index)
    {
        T item = std::move(at(index));
        items.erase(index);
        return item;
    }

    void removeAll() { items.clear(); }

    /// A TNSCollection<uint32_t> holds file positions, of which it keeps the low half.
    int insertPos(int64_t position) requires std::same_as<T, uint32_t>
    {
        return insert(static_cast<uint32_t>(position));
    }
    int64_t posAt(int index) const requires std::same_as<T, uint32_t> { return at(index); }

    [[noreturn]] static void error(CollectionError code, int /*info*/)
    {
        constexpr int firstExitCode = 212;
        call_breakout("TNSCollection::error", firstExitCode - code);
    }

private:
    size_t checked(int index) const
    {
        if (index < 0 || index >= getCount())
            error(coIndexError, index);
        return index;
    }

    PagedArray<T> items;
};
