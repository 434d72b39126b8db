/*
 * Talks to a real-mode packet driver through simulated interrupts. pkt_eth_init() finds the driver
 * and its class, then registers a receiver for IP and, on Ethernet, for ARP. Arriving frames fill
 * shared buffers, which pkt_received() copies to our own memory, joining fragments and picking the
 * next frame by its IP identification. A buffer stays occupied until pkt_buf_release() is called
 * with the frame's payload, so each frame must be released before the next is asked for.
 */
#include "stack/packet.h"

#include "base/fatal.h"
#include "base/messages.h"
#include "platform/packet_receiver.h"
#include "stack/reassembly.h"

#include <algorithm>

namespace stack {
namespace {

using namespace PacketDriver;

// What we show the driver lies behind the transfer buffer.
constexpr FarPointer ipTypeField = transferBufferStart + transferBufferSize + 0x800;
constexpr FarPointer arpTypeField = transferBufferStart + transferBufferSize + 0x802;
// Six bytes for the Ethernet address, which end before the send buffer.
constexpr FarPointer addressField = transferBufferStart + transferBufferSize + 0x804;
constexpr FarPointer sendBuffer = transferBufferStart + transferBufferSize + 0x810;
constexpr size_t sendBufferSize = 4096;

/// The carry flag is set, so that a call that nobody serves has failed.
constexpr uint16_t callFlags = 0x0203;
constexpr uint8_t driverInfoMark = 0xFF; ///< What driver_info expects in AL.
constexpr uint16_t typeLength = 2;
constexpr uint16_t lastInterfaceType = 127;
constexpr int sendAttempts = 5;

constexpr size_t identificationOffset = 4;
constexpr size_t fragmentOffset = 6;
constexpr uint16_t dontFragment = 0x4000;

// Set by the search in findDriver(); callDriver() depends on it.
uint8_t driverInterrupt = 0;
Class linkType = Class::Ethernet;
uint16_t ipHandle = 0;
uint16_t arpHandle = 0;
// One copy for each buffer, under the same number. The frames we hand out point in here, and
// releasing compares against these addresses.
std::array<PacketBuffer, packetBufferCount> copies;

/// The registers after a call of the driver.
struct Reply : RealModeRegisters {
    // The driver reports an error by the carry flag, and then the other registers hold no result.
    explicit operator bool() const { return !(flags & carryFlag); }
};

Reply callDriver(Function function, RealModeRegisters registers)
{
    // The function number goes into AH, while AL keeps what the caller put there.
    registers.ax = makeWord(static_cast<uint8_t>(function), lowByte(registers.ax));
    registers.flags = callFlags;
    simulateInterrupt(driverInterrupt, registers);
    return {registers};
}

// Asks the driver to pass frames of one type to our receiver. On success AX holds the handle,
// which is needed to release the type again.
Reply accessType(Class linkClass, uint16_t interfaceType, FarPointer type, uint16_t length)
{
    return callDriver(Function::AccessType, {.ax = static_cast<uint8_t>(linkClass),
                                             .bx = interfaceType,
                                             .cx = length,
                                             .dsSi = type,
                                             .esDi = packetReceiverAddress});
}

bool releaseType(uint16_t handle)
{
    return static_cast<bool>(callDriver(Function::ReleaseType, {.bx = handle}));
}

bool fail(const char* text)
{
    outs(text);
    return false;
}

bool findDriver()
{
    // The loop counter is the shared variable itself, so that it stays at the interrupt where the
    // signature was found.
    for (driverInterrupt = firstInterrupt; driverInterrupt <= lastInterrupt; ++driverInterrupt) {
        const Bytes mark =
            conventionalMemory(getRealModeVector(driverInterrupt) + signatureOffset, signature.size());
        if (std::equal(mark.begin(), mark.end(), signature.begin(), signature.end()))
            return true;
    }
    return fail("NO PACKET DRIVER FOUND.\n");
}

bool accepts(Class linkClass)
{
    for (uint16_t interfaceType = 1; interfaceType <= lastInterfaceType; ++interfaceType) {
        if (const Reply access = accessType(linkClass, interfaceType, ipTypeField, typeLength)) {
            // This was only a test. If the type stayed registered, the real registration could be
            // refused.
            releaseType(access.ax);
            return true;
        }
    }
    return false;
}

bool findClass()
{
    if (const Reply info = callDriver(Function::DriverInfo, {.ax = driverInfoMark})) {
        // The class comes back in CH.
        linkType = static_cast<Class>(highByte(info.cx));
        return linkType == Class::Ethernet || linkType == Class::Slip ||
               fail("ERROR: only Ethernet or SLIP packet drivers allowed.\n");
    }
    // An old driver cannot tell its class, but refuses every other.
    for (const Class candidate : {Class::Ethernet, Class::Slip}) {
        // Left at the candidate that is accepted, since registerType() and the header length go by
        // it.
        linkType = candidate;
        if (accepts(candidate))
            return true;
    }
    return fail("ERROR initializing packet driver.\n");
}

bool registerType(FarPointer type, uint16_t& handle)
{
    // SLIP has no type field: it carries nothing but IP.
    const Reply access = accessType(linkType, anyInterfaceType, type, linkIsEthernet() ? typeLength : 0);
    // Stored even after a failure, so the handle means something only when this returns true.
    handle = access.ax;
    if (access)
        return true;
    outs("ERROR # 0x");
    outhex(highByte(access.dx));
    return fail(" accessing packet driver.\n");
}

void storeType(FarPointer field, uint16_t type)
{
    const std::span<uint8_t> bytes = conventionalMemory(field, typeLength);
    // In network order, because the driver compares these bytes with those in the frame.
    bytes[0] = highByte(type);
    bytes[1] = lowByte(type);
}

/// The network packet of a frame, if that is long enough to be ordered and tested for being a fragment.
Bytes packetIn(Bytes frame)
{
    // The packet must reach past the two bytes of the fragment field: 8 bytes, or 22 with an
    // Ethernet header.
    return frame.size() >= linkHeaderLength() + fragmentOffset + 2 ? frame.subspan(linkHeaderLength())
                                                                   : Bytes{};
}

bool isFragment(Bytes frame)
{
    const Bytes packet = packetIn(frame);
    // What is left after the mask is the more-fragments bit and the offset, so 0x4000 is a whole
    // packet and 0x2000 a first fragment. An ARP packet has other data at this place, hence the
    // test of the type.
    return !packet.empty() && (!linkIsEthernet() || read16(frame, ethernetTypeOffset) == ethernetTypeIp) &&
           (read16(packet, fragmentOffset) & ~dontFragment) != 0;
}

/// The buffers do not tell which frame came first, but a sender counts its packets.
uint16_t orderKey(Bytes frame)
{
    const Bytes packet = packetIn(frame);
    return packet.empty() ? 0 : makeWord(packet[identificationOffset + 1], packet[identificationOffset]);
}

/// Our copy of the frame in a buffer; empty when that is free.
Bytes takeFrame(size_t number)
{
    PacketBuffer& buffer = packetBuffer(number);
    if (buffer.status == BufferStatus::Filled) {
        // Copied just once, while the buffer is Filled. Afterwards it is Taken, and later calls
        // return the same copy until it is released.
        copies[number] = buffer;
        buffer.status = frameLength(number) > 0 ? BufferStatus::Taken : BufferStatus::Free;
    }
    return buffer.status == BufferStatus::Free ? Bytes{} : Bytes(copies[number].frame, frameLength(number));
}

} // namespace

std::optional<EthernetAddress> pkt_eth_init()
{
    // The types must be in place before findClass(), which may already register with the IP field.
    storeType(ipTypeField, ethernetTypeIp);
    storeType(arpTypeField, ethernetTypeArp);
    if (!findDriver() || !findClass() || !registerType(ipTypeField, ipHandle))
        return {};
    if (linkIsEthernet() && !registerType(arpTypeField, arpHandle)) {
        // Give back the first handle, or the driver would go on calling our receiver after we have
        // reported failure.
        releaseType(ipHandle);
        return {};
    }

    EthernetAddress address;
    if (!callDriver(Function::GetAddress, {.bx = ipHandle, .cx = address.size(), .esDi = addressField})) {
        outs("ERROR reading ethernet address.\n");
        // All handles are held by now, so the full release is right here.
        pkt_release();
        return {};
    }
    std::copy_n(conventionalMemory(addressField, address.size()).begin(), address.size(), address.begin());
    return address;
}

void pkt_release()
{
    // With SLIP no ARP handle was ever obtained.
    if (linkIsEthernet() && !releaseType(arpHandle))
        outs("ERROR releasing packet driver for ARP.\n");
    if (!releaseType(ipHandle))
        outs("ERROR releasing packet driver for IP.\n");
}

bool linkIsEthernet()
{
    return linkType == Class::Ethernet;
}

size_t linkHeaderLength()
{
    return linkIsEthernet() ? ethernetHeaderLength : 0;
}

Bytes pkt_received()
{
    timeout_frags();
    Bytes best;
    for (size_t number = 0; number < packetBufferCount; ++number) {
        const Bytes frame = takeFrame(number);
        // Fragments are used up on the spot and never compete for the order. When one completes a
        // packet, that is returned at once; a frame chosen so far keeps its buffer and is found
        // again by the next call.
        if (isFragment(frame)) {
            // Reassembly keeps a copy, so that lost fragments cannot leave the driver without buffers.
            const Bytes whole = fragment(frame, linkHeaderLength());
            pkt_buf_release(frame.data() + linkHeaderLength());
            if (!whole.empty())
                return whole;
        } else if (!frame.empty() && (best.empty() || orderKey(frame) <= orderKey(best))) {
            best = frame;
        }
    }
    return best;
}

void pkt_buf_release(const uint8_t* payload)
{
    // A reassembled frame lies in none of the buffers.
    for (size_t number = 0; number < packetBufferCount; ++number) {
        // Takes the address behind the link header, not the start of the frame. Any other address
        // matches nothing and changes nothing.
        if (payload == copies[number].frame + linkHeaderLength())
            packetBuffer(number).status = BufferStatus::Free;
    }
}

// Belongs before pkt_eth_init(): once a type is registered, the driver may fill a buffer at any
// moment, and a wipe would lose the frame.
void pkt_buf_wipe()
{
    for (size_t number = 0; number < packetBufferCount; ++number)
        packetBuffer(number) = {};
}

int pkt_send(Bytes frame)
{
    // Tested before the copy, which would otherwise run past the send buffer. It also keeps the
    // length within the 16 bits of CX.
    if (frame.size() > sendBufferSize)
        breakout("pkt_send", Fatal::FrameTooLong);
    std::copy(frame.begin(), frame.end(), conventionalMemory(sendBuffer, frame.size()).begin());
    // A busy driver may refuse a frame, so it is offered up to five times without a pause. The
    // result is 0 when it was taken and 1 when it was given up.
    for (int attempt = 0; attempt < sendAttempts; ++attempt) {
        if (callDriver(Function::SendPacket, {.cx = static_cast<uint16_t>(frame.size()), .dsSi = sendBuffer}))
            return 0;
    }
    return 1;
}

} // namespace stack
