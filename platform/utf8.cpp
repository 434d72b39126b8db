/*
 * Reads and writes one character at a time; the same table of limits sets the length of a written
 * form and refuses a read one that is longer than it need be.
 */
#include "platform/utf8.h"

#include <array>
#include <bit>
#include <cstdint>

namespace {

constexpr size_t longestForm = longestUtf8;
constexpr int payloadBits = 6;
constexpr uint8_t payloadMask = 0x3F;
constexpr uint8_t continuationMark = 0x80;

/// The first code point that needs more than 1, 2, 3 and 4 bytes.
constexpr std::array<char32_t, longestForm> formLimits{0x80, 0x800, 0x10000, 0x110000};

} // namespace

Utf8Character decodeUtf8(std::string_view text)
{
    const auto lead = static_cast<uint8_t>(text.front());
    // The ones that lead the first byte tell the length: none for ASCII, and a single one for a
    // continuation byte, which cannot begin a character.
    const size_t length = std::countl_one(lead);
    if (length == 0)
        return {lead, 1};
    if (length == 1 || length > longestForm)
        return {};

    char32_t codePoint = lead & (UINT8_MAX >> length);
    for (size_t index = 1; index < length; ++index) {
        if (index == text.size())
            return {.cutShort = true};
        if ((static_cast<uint8_t>(text[index]) & ~payloadMask) != continuationMark)
            return {};
        codePoint = codePoint << payloadBits | (text[index] & payloadMask);
    }
    // C0 80 would give 0, below the 0x80 from which two bytes are needed, and F4 90 80 80 would
    // give 0x110000, past the last code point.
    if (codePoint < formLimits[length - 2] || codePoint >= formLimits[length - 1])
        return {};
    return {codePoint, length};
}

void appendUtf8(std::string& text, char32_t codePoint)
{
    std::array<char, longestUtf8> bytes;
    text.append(bytes.data(), encodeUtf8(codePoint, bytes));
}

size_t encodeUtf8(char32_t codePoint, std::span<char, longestUtf8> bytes)
{
    size_t following = 0;
    while (following + 1 < longestForm && codePoint >= formLimits[following])
        ++following;
    // For U+20AC two bytes follow: the mark is 0xE0, the top bits add 2, and the result is E2 82
    // AC.
    const int leadMark = following == 0 ? 0 : ~(UINT8_MAX >> (following + 1));
    size_t length = 0;
    bytes[length++] = static_cast<char>(leadMark | codePoint >> following * payloadBits);
    while (following-- > 0)
        bytes[length++] =
            static_cast<char>(continuationMark | (codePoint >> following * payloadBits & payloadMask));
    return length;
}
