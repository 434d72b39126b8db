/// Numbers on the wire, where the high byte comes first. The caller makes sure that the bytes are there.
#pragma once

#include <cstdint>
#include <span>

namespace stack {

using Bytes = std::span<const uint8_t>;

constexpr uint16_t read16(Bytes bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

constexpr uint32_t read32(Bytes bytes, size_t offset)
{
    return uint32_t{read16(bytes, offset)} << 16 | read16(bytes, offset + 2);
}

constexpr void write32(std::span<uint8_t> bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

} // namespace stack
