/// A packet driver over a network device of the host: class Ethernet for a TAP device, class SLIP for a TUN
/// device. Programs reach it through its software interrupt, as they would any other.
///
/// Its Ethernet address is that of the device with the last bit inverted, since the device's own belongs to
/// the host's end of the wire.
#pragma once

#include "platform/files.h"

#include <array>
#include <cstdint>
#include <string_view>

using EthernetAddress = std::array<uint8_t, 6>;

constexpr size_t ethernetHeaderLength = 14;
constexpr size_t ethernetTypeOffset = 12;

/// What every packet driver has in common.
namespace PacketDriver {

constexpr uint8_t firstInterrupt = 0x60;
constexpr uint8_t lastInterrupt = 0x80;

/// Stands behind the jump with which the interrupt's handler begins.
constexpr std::string_view signature = "PKT DRVR";
constexpr size_t signatureOffset = 3;

enum class Class : uint8_t { Ethernet = 1, Slip = 6 };

/// In AH.
enum class Function : uint8_t {
    DriverInfo = 1,
    AccessType = 2,
    ReleaseType = 3,
    SendPacket = 4,
    GetAddress = 6
};

/// In DH, when the carry flag is set.
enum class Error : uint8_t {
    None = 0,
    BadHandle = 1,
    NoClass = 2,
    NoType = 3,
    NoNumber = 4,
    NoSpace = 9,
    TypeInUse = 10,
    BadCommand = 11,
    CannotSend = 12,
};

constexpr uint16_t anyInterfaceType = 0xFFFF;

/// In AL, when the driver calls a receiver: twice for each frame.
constexpr uint8_t upcallForRoom = 0;
constexpr uint8_t upcallWhenFilled = 1;

} // namespace PacketDriver

/// Hooks the first of the drivers' interrupts, unless there is no such device or it is not ours to open.
void loadPacketDriver(const char* deviceName);
/// The same over a device that is open, and that reads and writes whole frames without blocking.
void loadPacketDriver(File device, PacketDriver::Class linkClass, const EthernetAddress& address);

/// Becomes readable when a frame waits; -1 without a driver.
int packetDriverDescriptor();

/// Stands for the card's hardware interrupt: offers up to `limit` waiting frames to their receivers. A frame
/// for which the receiver has no room is lost.
void takePacketInterrupts(size_t limit);
