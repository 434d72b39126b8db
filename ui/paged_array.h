/// A growable array that never asks for a large block. One allocation is limited to less than 64 KiB, so
/// whatever grows with outside input lives here and not in a std::vector. Items stay where they are while
/// the array grows. T must be default-constructible and movable.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// Items live in pages of equal length, reached through a table of pointers. Growth may move the
// table but not the pages, which keeps references to items good across push_back(). insert() and
// erase() do shift values from slot to slot.
template <class T>
class PagedArray {
    // Holds an index and not an item's address, because neighbours may lie in different pages. It
    // stays tied to the array object it came from, even when the contents are swapped away.
    template <class Array, class Item>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iterator() = default;
        Iterator(Array* owner, difference_type position) : array(owner), index(position) {}

        Item& operator*() const { return (*array)[index]; }
        Item* operator->() const { return &**this; }
        Item& operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator+=(difference_type n) { return *this = *this + n; }
        Iterator& operator-=(difference_type n) { return *this = *this - n; }
        Iterator& operator++() { return *this += 1; }
        Iterator& operator--() { return *this -= 1; }
        Iterator operator++(int) { return {array, index++}; }
        Iterator operator--(int) { return {array, index--}; }
        Iterator operator+(difference_type n) const { return {array, index + n}; }
        Iterator operator-(difference_type n) const { return {array, index - n}; }
        friend Iterator operator+(difference_type n, const Iterator& at) { return at + n; }
        difference_type operator-(const Iterator& other) const { return index - other.index; }
        bool operator==(const Iterator& other) const { return index == other.index; }
        auto operator<=>(const Iterator& other) const { return index <=> other.index; }

    private:
        Array* array = nullptr;
        difference_type index = 0;
    };

public:
    using value_type = T;
    using iterator = Iterator<PagedArray, T>;
    using const_iterator = Iterator<const PagedArray, const T>;

    PagedArray() = default;
    PagedArray(PagedArray&& other) noexcept { swap(other); }
    PagedArray& operator=(PagedArray&& other) noexcept
    {
        // The temporary takes the other's pages and swaps them in, then frees the old ones as it
        // dies. Moving an array onto itself keeps its items.
        PagedArray(std::move(other)).swap(*this);
        return *this;
    }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }

    // With 8-byte items a page holds 256, so index 600 is item 88 of page 2. The index must be
    // below size().
    T& operator[](size_t index) { return pages[index / pageItems][index % pageItems]; }
    const T& operator[](size_t index) const { return pages[index / pageItems][index % pageItems]; }
    T& back() { return (*this)[count - 1]; }
    const T& back() const { return (*this)[count - 1]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return begin() + static_cast<std::ptrdiff_t>(count); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return begin() + static_cast<std::ptrdiff_t>(count); }

    /// The most items that fit: the table of pages is one block too. Outside input is bounded below this.
    static constexpr size_t maxSize() { return maxPages * pageItems; }

    T& push_back(T item)
    {
        // True only when each page is full, so a page emptied by pop_back() is used again first.
        // If an allocation throws, the count and items are unchanged.
        if (count == pages.size() * pageItems)
            pages.push_back(std::make_unique<T[]>(pageItems));
        return (*this)[count++] = std::move(item);
    }

    // Assigning T() releases what the item owned at once; the page itself stays. The array must
    // not be empty, or the count would wrap around.
    void pop_back() { (*this)[--count] = T(); }

    void insert(size_t index, T item)
    {
        push_back(std::move(item));
        // Turns the new last item into place: X put at 1 in A B C gives A B C X, then A X B C. An
        // index equal to the old size just appends.
        std::rotate(begin() + static_cast<std::ptrdiff_t>(index), end() - 1, end());
    }

    void erase(size_t index)
    {
        const auto at = begin() + static_cast<std::ptrdiff_t>(index);
        // Carries the item to the end for pop_back() to drop, and keeps the others in order.
        std::rotate(at, at + 1, end());
        pop_back();
    }

    // The temporary takes the pages and frees them, which pop_back() does not do.
    void clear() { PagedArray().swap(*this); }

    void swap(PagedArray& other) noexcept
    {
        pages.swap(other.pages);
        std::swap(count, other.count);
    }

private:
    // Rounded down to a power of two items: 24-byte items give 85, hence 64 to a page. An item
    // larger than this gets a page to itself.
    static constexpr size_t pageBytes = 2048;
    static constexpr size_t maxPages = 4096;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the items may well be pointers.
    static constexpr size_t pageItems = std::bit_floor(std::max<size_t>(pageBytes / sizeof(T), 1));

    std::vector<std::unique_ptr<T[]>> pages;
    size_t count = 0;
};
