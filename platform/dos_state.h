/// Settings that DOS and its protected-mode host keep for a program. Linux has no counterpart to them, so
/// they are kept here.
#pragma once

#include <cstdint>

constexpr int dosFirstFit = 0;

int getDosAllocStrategy();
void setDosAllocStrategy(int strategy);

/// An address in conventional memory.
struct FarPointer {
    uint16_t segment = 0;
    uint16_t offset = 0;

    bool operator==(const FarPointer&) const = default;
};

/// The table of the 256 real-mode interrupt vectors. All are null at start.
FarPointer getRealModeVector(uint8_t interrupt);
void setRealModeVector(uint8_t interrupt, FarPointer handler);

/// Masks interrupts while it lives, through the DPMI host's virtual flag or the processor's own. Meanwhile
/// the terminal holds back mouse updates. Masks may be nested.
class VirtualInterruptMask {
public:
    explicit VirtualInterruptMask(bool throughDpmiHost);
    ~VirtualInterruptMask();
    VirtualInterruptMask(const VirtualInterruptMask&) = delete;
    VirtualInterruptMask& operator=(const VirtualInterruptMask&) = delete;

private:
    bool& flag;
    bool wasEnabled;
};

bool interruptsAreMasked();
