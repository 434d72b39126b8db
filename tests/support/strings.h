/*
 * Repeats a text, and counts matches.
 */
#pragma once

#include <string>
#include <string_view>

inline std::string repeated(std::string_view piece, size_t count)
{
    std::string text;
    while (count-- > 0)
        text += piece;
    return text;
}

/* Matches do not overlap: "aa" occurs twice in "aaaa". `wanted` must not be empty. */
inline size_t occurrences(std::string_view text, std::string_view wanted)
{
    size_t count = 0;
    for (size_t at = 0; (at = text.find(wanted, at)) != text.npos; at += wanted.size())
        ++count;
    return count;
}
