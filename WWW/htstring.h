/// The library's strings: private copies on the heap, where "none" differs from "empty".
#pragma once

#include <string_view>
#include <utility>

/// Owns a NUL-terminated string from xmalloc, or none. None reads as the empty text.
class HeapString {
public:
    HeapString() = default;
    explicit HeapString(std::string_view source);
    HeapString(HeapString&& other) noexcept : text(std::exchange(other.text, nullptr)) {}
    HeapString& operator=(HeapString&& other) noexcept;
    ~HeapString();

    explicit operator bool() const { return text != nullptr; }
    operator std::string_view() const { return view(); }
    std::string_view view() const { return c_str(); }
    const char* c_str() const { return text ? text : ""; }

    /// For changes in place; null when there is no string.
    char* data() { return text; }

private:
    friend HeapString& HTSACat(HeapString& destination, std::string_view source);

    char* text = nullptr;
};

/// Replaces the destination by a copy of the source, or by none for a null source.
HeapString& HTSACopy(HeapString& destination, const char* source);
HeapString& HTSACat(HeapString& destination, std::string_view source);

/// Cuts the next word, or text in double quotes, out of the string and moves `*position` behind it; null at
/// the end.
char* HTNextField(char** position);

constexpr const char* HTLibraryVersion = "2.14";
