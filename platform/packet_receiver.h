/// The receive routine that the packet driver calls, and its ten buffers in the stub's conventional memory.
///
/// A buffer's status byte is all the protocol there is. The routine marks a buffer filled only when the
/// driver has finished with it; the stack reads only such a buffer, and alone marks it taken and free.
#pragma once

#include "platform/real_mode.h"

constexpr uint16_t stubSegment = 0x0100;
constexpr FarPointer transferBufferStart{stubSegment + 0x4E0, 0};
constexpr size_t transferBufferSize = 0x4000;

constexpr FarPointer packetReceiverAddress{stubSegment, 0x3E9C};

enum class BufferStatus : uint8_t { Free = 0, Filled = 1, Taken = 2 };

constexpr size_t packetBufferCount = 10;
constexpr size_t largestFrame = 1600;

struct PacketBuffer {
    BufferStatus status;
    uint8_t spare;
    uint8_t frame[largestFrame];
};
static_assert(sizeof(PacketBuffer) == 1602);

/// Makes the routine ready, with `count` buffers from `first` on. The stub's own begin at its first byte.
void pkt_receiver_setup(FarPointer first = {stubSegment, 0}, uint16_t count = packetBufferCount,
                        uint16_t largest = largestFrame);

PacketBuffer& packetBuffer(size_t number);

/// The length of the frame in a buffer that is not free. Behind it lie the remains of earlier frames.
size_t frameLength(size_t number);
