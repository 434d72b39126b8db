/*
 * Finds a free buffer for an arriving frame, notes the frame's length and marks the buffer filled
 * once the frame is in it. Setup stores the place, number and frame limit of the buffers as words
 * in conventional memory, and every later access reads them there, so setup has to come first. The
 * driver calls the routine twice for a frame, and only the frame's address links the two calls.
 */
#include "platform/packet_receiver.h"

#include "platform/packet_driver.h"

#include <cstddef>

namespace {

// Words in the stub's segment.
constexpr uint16_t countField = 0x3E94;
constexpr uint16_t largestField = 0x3E96;
constexpr uint16_t offsetField = 0x3E98;
constexpr uint16_t segmentField = 0x3E9A;
constexpr uint16_t lengthFields = 0x3F00; ///< One for each buffer, whose format has no room for it.

constexpr size_t frameOffset = offsetof(PacketBuffer, frame);

uint16_t readWord(size_t offset)
{
    const std::span<uint8_t> bytes = conventionalMemory(FarPointer{stubSegment, 0} + offset, 2);
    return makeWord(bytes[1], bytes[0]);
}

void writeWord(size_t offset, uint16_t value)
{
    const std::span<uint8_t> bytes = conventionalMemory(FarPointer{stubSegment, 0} + offset, 2);
    bytes[0] = lowByte(value);
    bytes[1] = highByte(value);
}

// With the defaults, buffer 3 begins at offset 3 * 1602 = 4806, and the ten end at 16020, which is
// 0x3E94, where the count lies: an eleventh would overwrite these words.
FarPointer bufferAddress(size_t number)
{
    return FarPointer{readWord(segmentField), readWord(offsetField)} + number * sizeof(PacketBuffer);
}

/// Null makes the driver drop the frame.
FarPointer findRoom(uint16_t length)
{
    if (length > readWord(largestField))
        return {};
    for (size_t number = 0; number < readWord(countField); ++number) {
        if (packetBuffer(number).status == BufferStatus::Free) {
            // The status stays Free until the second call, so one frame must be finished before
            // room is asked for the next, or both would get this buffer.
            writeWord(lengthFields + 2 * number, length);
            return bufferAddress(number) + frameOffset;
        }
    }
    return {};
}

void pkt_receiver(RealModeRegisters& registers)
{
    const VirtualInterruptMask mask(false);
    if (lowByte(registers.ax) == PacketDriver::upcallForRoom) {
        registers.esDi = findRoom(registers.cx);
    } else if (const FarPointer frame = registers.dsSi; frame.offset != 0) {
        // The status byte lies two bytes before the frame: a frame at offset 2 leads back to 0.
        const FarPointer status{frame.segment, static_cast<uint16_t>(frame.offset - frameOffset)};
        conventionalMemory(status, 1)[0] = static_cast<uint8_t>(BufferStatus::Filled);
    }
}

} // namespace

void pkt_receiver_setup(FarPointer first, uint16_t count, uint16_t largest)
{
    writeWord(countField, count);
    writeWord(largestField, largest);
    writeWord(offsetField, first.offset);
    writeWord(segmentField, first.segment);
    placeRoutine(packetReceiverAddress, pkt_receiver);
}

PacketBuffer& packetBuffer(size_t number)
{
    return *reinterpret_cast<PacketBuffer*>(
        conventionalMemory(bufferAddress(number), sizeof(PacketBuffer)).data());
}

size_t frameLength(size_t number)
{
    return readWord(lengthFields + 2 * number);
}
