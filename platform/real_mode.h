/// Conventional memory, and calls into the real-mode code that lives there. No processor is emulated: a
/// routine is a function that has been given an address.
#pragma once

#include "platform/dos_state.h"

#include <cstdint>
#include <functional>
#include <span>

/// The bytes at an address; none unless all of them lie within the 64 KiB that there are.
std::span<uint8_t> conventionalMemory(FarPointer start, size_t size);

constexpr FarPointer operator+(FarPointer pointer, size_t distance)
{
    return {pointer.segment, static_cast<uint16_t>(pointer.offset + distance)};
}

constexpr uint16_t carryFlag = 0x0001;

struct RealModeRegisters {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    FarPointer dsSi = {};
    FarPointer esDi = {};
    uint16_t flags = 0;
};

constexpr uint8_t highByte(uint16_t word)
{
    return static_cast<uint8_t>(word >> 8);
}
constexpr uint8_t lowByte(uint16_t word)
{
    return static_cast<uint8_t>(word);
}
constexpr uint16_t makeWord(uint8_t high, uint8_t low)
{
    return static_cast<uint16_t>(high << 8 | low);
}

using RealModeRoutine = std::function<void(RealModeRegisters&)>;

/// Puts a routine at an address, in place of any that was there.
void placeRoutine(FarPointer address, RealModeRoutine routine);

/// Where there is no routine, these leave the registers as they are.
void callFar(FarPointer address, RealModeRegisters& registers);
void simulateInterrupt(uint8_t interrupt, RealModeRegisters& registers);
