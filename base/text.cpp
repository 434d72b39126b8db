/*
 * Implements the text helpers without any state of their own. Functions that change bytes or join
 * pieces return new strings, while those that trim or split return views into the caller's text,
 * which must outlive them. Comparisons that ignore case all go through one letter test, so bytes
 * outside ASCII must match exactly.
 */
#include "base/text.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace {

bool sameLetter(char a, char b)
{
    return toLower(a) == toLower(b);
}

} // namespace

std::string lowerCased(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), toLower);
    return result;
}

std::string upperCased(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), toUpper);
    return result;
}

int compareIgnoringCase(std::string_view a, std::string_view b)
{
    // The end of a text counts as -1, below every byte, so a text sorts before its own extensions,
    // even one that goes on with a zero byte. "ab" against "ABC" gives -1 - 99 = -100.
    const auto [inA, inB] = std::ranges::mismatch(a, b, sameLetter);
    const int first = inA == a.end() ? -1 : static_cast<unsigned char>(toLower(*inA));
    const int second = inB == b.end() ? -1 : static_cast<unsigned char>(toLower(*inB));
    return first - second;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, sameLetter);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start)
{
    // substr() stops at the end of a shorter text, and the comparison then fails on the differing
    // lengths.
    return equalsIgnoringCase(text.substr(0, start.size()), start);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end)
{
    // The size test must come first, because the subtraction would wrap for a text shorter than
    // `end`.
    return text.size() >= end.size() && equalsIgnoringCase(text.substr(text.size() - end.size()), end);
}

size_t findIgnoringCase(std::string_view text, std::string_view wanted)
{
    const auto found = std::search(text.begin(), text.end(), wanted.begin(), wanted.end(), sameLetter);
    // An empty `wanted` is found at 0 even in an empty text, where the beginning is also the end.
    return found == text.end() && !wanted.empty() ? text.npos : static_cast<size_t>(found - text.begin());
}

std::string joined(std::initializer_list<std::string_view> pieces)
{
    size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::string_view piece : pieces)
        text += piece;
    return text;
}

bool contains(std::string_view text, std::string_view wanted)
{
    return text.find(wanted) != text.npos;
}

bool hasControlBytes(std::string_view text)
{
    return std::ranges::any_of(text, isControl);
}

std::string_view withoutLeadingBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trimmed(std::string_view text)
{
    return withoutTrailingBlanks(withoutLeadingBlanks(text));
}

std::string_view beforeFirst(std::string_view text, char separator)
{
    // Without a separator find() gives npos, which substr() takes as "up to the end".
    return text.substr(0, text.find(separator));
}

std::string_view beforeLast(std::string_view text, char separator)
{
    return text.substr(0, text.rfind(separator));
}

std::string_view afterFirst(std::string_view text, char separator)
{
    const size_t position = text.find(separator);
    // The missing separator needs its own case: npos + 1 wraps to 0 and would give the whole text
    // instead of none.
    return text.substr(position == text.npos ? text.size() : position + 1);
}

std::string_view afterLast(std::string_view text, char separator)
{
    const size_t position = text.rfind(separator);
    return position == text.npos ? text : text.substr(position + 1);
}

std::string_view takeField(std::string_view& rest, char separator)
{
    // The field is cut before `rest` moves on. "a;b" gives "a" and leaves "b"; both "a;" and "a"
    // leave nothing, so a loop that runs until `rest` is empty does not see a last empty field.
    const std::string_view field = beforeFirst(rest, separator);
    rest = afterFirst(rest, separator);
    return field;
}

int64_t leadingNumber(std::string_view text)
{
    text = withoutLeadingBlanks(text);
    // from_chars() accepts a minus sign but no plus sign. When it finds no digits it leaves
    // `number` at 0.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    int64_t number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc::result_out_of_range)
        return text.front() == '-' ? std::numeric_limits<int64_t>::min()
                                   : std::numeric_limits<int64_t>::max();
    return number;
}

std::string formatted(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The first pass only measures. It uses up the argument list, which therefore has to be
    // started again for the second.
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    // A negative length reports a formatting error and becomes an empty string.
    std::string result(static_cast<size_t>(std::max(length, 0)), '\0');
    va_start(arguments, format);
    // The extra byte is for the terminating zero, which lands on the string's own terminator.
    std::vsnprintf(result.data(), result.size() + 1, format, arguments);
    va_end(arguments);
    return result;
}
