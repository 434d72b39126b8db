/*
 * Keeps these settings in plain process-wide variables; an interrupt mask clears one of two flags
 * and puts it back at its end, and either cleared flag counts as masked.
 */
#include "platform/dos_state.h"

#include <array>
#include <utility>

namespace {

int allocationStrategy = dosFirstFit;
std::array<FarPointer, 256> vectors;
bool virtualInterruptFlag = true;
bool processorInterruptFlag = true;

} // namespace

int getDosAllocStrategy()
{
    return allocationStrategy;
}

void setDosAllocStrategy(int strategy)
{
    allocationStrategy = strategy;
}

FarPointer getRealModeVector(uint8_t interrupt)
{
    return vectors[interrupt];
}

void setRealModeVector(uint8_t interrupt, FarPointer handler)
{
    vectors[interrupt] = handler;
}

VirtualInterruptMask::VirtualInterruptMask(bool throughDpmiHost)
    : flag(throughDpmiHost ? virtualInterruptFlag : processorInterruptFlag),
      wasEnabled(std::exchange(flag, false))
{
}

VirtualInterruptMask::~VirtualInterruptMask()
{
    // Restores the earlier value rather than true, so that an inner mask's end leaves an outer one
    // in force.
    flag = wasEnabled;
}

bool interruptsAreMasked()
{
    return !virtualInterruptFlag || !processorInterruptFlag;
}
