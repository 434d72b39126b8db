/// Frames and messages as they are on the wire, and a packet driver whose other end the test holds.
#pragma once

#include "platform/packet_driver.h"
#include "stack/bytes.h"
#include "stack/packet.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

using ByteVector = std::vector<uint8_t>;

inline ByteVector operator+(ByteVector first, const ByteVector& second)
{
    for (const uint8_t byte : second)
        first.push_back(byte);
    return first;
}

inline ByteVector copyOf(stack::Bytes bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Keeps the low 16 bits, high byte first; longWord relies on this for its lower half.
inline ByteVector word(size_t value)
{
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

inline ByteVector longWord(uint32_t value)
{
    return word(value >> 16) + word(value);
}

// The field must be zero beforehand and the number of bytes even. The header of a default ipPacket
// sums to 0x9920 and so gets 0x66DF.
inline ByteVector withChecksumAt(size_t offset, ByteVector bytes)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 2)
        sum += stack::read16(bytes, i);
    const ByteVector checksum = word(~(sum + (sum >> 16)));
    std::copy(checksum.begin(), checksum.end(), bytes.begin() + static_cast<ptrdiff_t>(offset));
    return bytes;
}

constexpr uint32_t ourAddress = 0x0A000002;
constexpr uint32_t peerAddress = 0x0A000001;
constexpr EthernetAddress ourHardware{2, 0, 0, 0, 0, 2};

struct IpHeader {
    // Tests fill these by position: {7, 3} is identifier 7 with fragment word 3.
    uint16_t id = 0;
    uint16_t fragmentWord = 0;
    uint32_t source = peerAddress;
    uint8_t protocol = IPPROTO_ICMP;
};

/// A packet for us.
inline ByteVector ipPacket(IpHeader header, const ByteVector& payload = ByteVector(8))
{
    // 0x4500 is version 4 with a header of five 32-bit words. The checksum covers those 20 bytes
    // alone, so the payload is added afterwards and brings its own.
    return withChecksumAt(10, word(0x4500) + word(20 + payload.size()) + word(header.id) +
                                  word(header.fragmentWord) + ByteVector{64, header.protocol, 0, 0} +
                                  longWord(header.source) + longWord(ourAddress)) +
           payload;
}

inline ByteVector ethernetFrame(const ByteVector& packet, uint16_t type = stack::ethernetTypeIp)
{
    return copyOf(ourHardware) + ByteVector{2, 0, 0, 0, 0, 1} + word(type) + packet;
}

// Holds one end of a socket pair and gives the other to the driver. It must exist before the stack
// looks for a driver.
class Wire {
public:
    explicit Wire(PacketDriver::Class linkClass)
    {
        int ends[2];
        // Sequenced packets keep the borders between frames, and not blocking lets sent() stop
        // when nothing is left.
        socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, ends);
        end = File(ends[0]);
        loadPacketDriver(File(ends[1]), linkClass, ourHardware);
    }

    /// The driver gets the frame at once.
    void deliver(const ByteVector& frame)
    {
        send(end.descriptor(), frame.data(), frame.size(), 0);
        takePacketInterrupts(1);
    }

    /// The frames that were sent since the last call.
    std::vector<ByteVector> sent()
    {
        std::vector<ByteVector> frames;
        // As long as the longest frame that pkt_send accepts.
        uint8_t frame[4096];
        for (ssize_t size; (size = recv(end.descriptor(), frame, sizeof frame, 0)) > 0;)
            frames.emplace_back(frame, frame + size);
        return frames;
    }

private:
    File end;
};
