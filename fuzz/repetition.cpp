// How short inputs reach the limits: a notation for repeated text, and a mutation that writes it.

#include "base/text.h"
#include "fuzz/harness.h"

#include <array>
#include <random>

std::string_view expanded(std::string_view text)
{
    // Twice the largest block, and more.
    static std::array<char, 140'000> room;
    char* end = room.begin();
    const auto append = [&](std::string_view piece) {
        end += piece.copy(end, room.end() - end);
        return !piece.empty() && end != room.end();
    };
    while (!text.empty()) {
        append(takeField(text, '`'));
        const std::string_view repeat = takeField(text, '`');
        const std::string_view piece = contains(repeat, "*") ? afterFirst(repeat, '*') : repeat;
        for (int64_t count = std::max<int64_t>(leadingNumber(repeat), 1); count > 0 && append(piece);)
            --count;
    }
    return {room.begin(), end};
}

extern "C" size_t LLVMFuzzerMutate(char* data, size_t size, size_t maxSize);

/// Now and then, repeats a short piece of the input until it is just below a length that the program knows.
extern "C" size_t LLVMFuzzerCustomMutator(char* data, size_t size, size_t maxSize, unsigned seed)
{
    constexpr size_t lengths[] = {260, 1030, 4100, 8200, 10900, 16390, 21770, 32000, 32500, 32770, 65540};
    constexpr unsigned oneIn = 32, longestPiece = 40, slack = 80;

    std::minstd_rand random(seed);
    if (size == 0 || random() % oneIn != 0)
        return LLVMFuzzerMutate(data, size, maxSize);

    std::string text(data, size);
    const size_t start = random() % size;
    const std::string piece = text.substr(start, random() % 2 ? 1 : 1 + random() % longestPiece);
    const size_t length = lengths[random() % std::size(lengths)] - random() % slack;
    text.replace(start, piece.size(), '`' + std::to_string(length / piece.size()) + '*' + piece + '`');
    return text.copy(data, maxSize);
}
