/*
 * Keeps one array of bytes as conventional memory and a map from linear addresses to functions, in
 * which far calls and interrupts find their routine.
 */
#include "platform/real_mode.h"

#include <array>
#include <map>

namespace {

std::array<uint8_t, 0x10000> memory;
std::map<size_t, RealModeRoutine> routines;

// Different pairs can name one place: 0100:3E9C and 04E9:000C both give 0x4E9C, so either finds
// the same routine.
size_t linearAddress(FarPointer pointer)
{
    return size_t{pointer.segment} * 16 + pointer.offset;
}

} // namespace

std::span<uint8_t> conventionalMemory(FarPointer start, size_t size)
{
    if (linearAddress(start) + size > memory.size())
        return {};
    return std::span(memory).subspan(linearAddress(start), size);
}

void placeRoutine(FarPointer address, RealModeRoutine routine)
{
    routines[linearAddress(address)] = std::move(routine);
}

void callFar(FarPointer address, RealModeRegisters& registers)
{
    if (const auto found = routines.find(linearAddress(address)); found != routines.end())
        found->second(registers);
}

void simulateInterrupt(uint8_t interrupt, RealModeRegisters& registers)
{
    callFar(getRealModeVector(interrupt), registers);
}
