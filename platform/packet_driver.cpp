/*
 * Offers real-mode programs a packet driver interface on top of a Linux TAP or TUN device. Loading
 * attaches to an existing network interface, builds the one Driver, puts its handler and signature
 * into conventional memory, and then points the interrupt vector there. A program's call arrives
 * through that vector in serve, which works on the caller's registers and leaves success or
 * failure in the carry flag. Frames go the other way only when takePacketInterrupts is called: it
 * reads them from the device and calls the receiver that a client registered. Both directions
 * share the client table, whose indices are the handles that programs hold.
 */
#include "platform/packet_driver.h"

#include "platform/clock.h"
#include "platform/real_mode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace PacketDriver;

constexpr FarPointer handlerAddress{0x0C00, 0};
constexpr uint16_t interfaceType = 1;
constexpr uint16_t driverVersion = 1;
constexpr uint8_t basicFunctions = 1;
// A fifth client gets NoSpace until one of the four releases its handle.
constexpr size_t handleCount = 4;

/// More than any receiver takes, so that a frame that was cut in reading is never passed on as whole.
constexpr size_t readSize = 2048;

constexpr Milliseconds carrierPatience{1000};

class Driver {
public:
    Driver(File openDevice, Class deviceClass, const EthernetAddress& ownAddress)
        : device(std::move(openDevice)), linkClass(deviceClass), address(ownAddress)
    {
    }

    int descriptor() const { return device.descriptor(); }

    void serve(RealModeRegisters& registers)
    {
        const Error error = perform(registers);
        if (error == Error::None) {
            registers.flags &= ~carryFlag;
        } else {
            registers.flags |= carryFlag;
            // The error code goes into DH, and DL keeps what the caller had there.
            registers.dx = makeWord(static_cast<uint8_t>(error), lowByte(registers.dx));
        }
    }

    /// Whether a frame was waiting.
    bool receiveFrame()
    {
        std::array<uint8_t, readSize> buffer;
        const ssize_t length = ::read(device.descriptor(), buffer.data(), buffer.size());
        if (length > 0)
            deliver(std::span(buffer).first(static_cast<size_t>(length)));
        // A device that has been removed would be ready for ever, and no wait would sleep.
        if (length == 0 || (length < 0 && errno != EAGAIN && errno != EINTR))
            device.close();
        // With nothing waiting, the read fails with EAGAIN; the false result then ends the loop in
        // takePacketInterrupts.
        return length > 0;
    }

private:
    /// Whoever wants the frames of one type; an empty type stands for all.
    struct Client {
        // Compared as a prefix of what stands at the frame's type field, so an empty one matches
        // without a special case.
        std::vector<uint8_t> type;
        FarPointer receiver;
    };

    Error perform(RealModeRegisters& registers)
    {
        switch (static_cast<Function>(highByte(registers.ax))) {
        case Function::DriverInfo:
            return driver_info(registers);
        case Function::AccessType:
            return access_type(registers);
        case Function::ReleaseType:
            return release_type(registers.bx);
        case Function::SendPacket:
            return send_pkt(conventionalMemory(registers.dsSi, registers.cx));
        case Function::GetAddress:
            return get_address(registers);
        }
        return Error::BadCommand;
    }

    Error driver_info(RealModeRegisters& registers) const
    {
        registers.ax = basicFunctions;
        registers.bx = driverVersion;
        registers.cx = makeWord(static_cast<uint8_t>(linkClass), 0);
        registers.dx = interfaceType;
        return Error::None;
    }

    Error access_type(RealModeRegisters& registers)
    {
        // The caller passes the class in AL, the interface type in BX and the interface number in
        // DL. There is one interface, so no number but 0 is accepted.
        if (static_cast<Class>(lowByte(registers.ax)) != linkClass)
            return Error::NoClass;
        if (registers.bx != anyInterfaceType && registers.bx != interfaceType)
            return Error::NoType;
        if (lowByte(registers.dx) != 0)
            return Error::NoNumber;

        const std::span<uint8_t> type = conventionalMemory(registers.dsSi, registers.cx);
        // The type is copied, so the caller may reuse its memory after the call.
        Client client{{type.begin(), type.end()}, registers.esDi};
        // Only an identical type counts as in use. A client for all types and one for a single
        // type can be registered together; deliver then decides between them.
        if (std::any_of(clients.begin(), clients.end(),
                        [&](auto& other) { return other && other->type == client.type; }))
            return Error::TypeInUse;
        const auto vacancy = std::find(clients.begin(), clients.end(), std::nullopt);
        if (vacancy == clients.end())
            return Error::NoSpace;
        *vacancy = std::move(client);
        // The handle is the index of the first empty slot, so a released handle is given out
        // again.
        registers.ax = static_cast<uint16_t>(vacancy - clients.begin());
        return Error::None;
    }

    Error release_type(uint16_t handle)
    {
        if (!isHandle(handle))
            return Error::BadHandle;
        clients[handle].reset();
        return Error::None;
    }

    Error send_pkt(std::span<const uint8_t> frame) const
    {
        // One write is one frame. The descriptor does not block when opened by name, so a write
        // that would have to wait is reported as CannotSend.
        return ::write(device.descriptor(), frame.data(), frame.size()) > 0 ? Error::None : Error::CannotSend;
    }

    Error get_address(RealModeRegisters& registers) const
    {
        if (!isHandle(registers.bx))
            return Error::BadHandle;
        const std::span<uint8_t> room = conventionalMemory(registers.esDi, registers.cx);
        // CX is the size of the caller's buffer on entry and the length of the address on return.
        // A buffer that is too small is left untouched.
        if (room.size() < address.size())
            return Error::NoSpace;
        std::copy(address.begin(), address.end(), room.begin());
        registers.cx = static_cast<uint16_t>(address.size());
        return Error::None;
    }

    // The range must be tested first, since the handle comes straight from the program and indexes
    // the array.
    bool isHandle(uint16_t handle) const { return handle < clients.size() && clients[handle]; }

    bool isFor(const Client& client, std::span<const uint8_t> frame) const
    {
        // These packets carry no Ethernet header, so there is neither an address nor a type to
        // compare.
        if (linkClass == Class::Slip)
            return true;
        // Keeps the comparisons below within the frame. With the type at byte 12 of a 14-byte
        // header, a client with a 2-byte type needs 14 bytes, and one with an 8-byte type needs
        // 20.
        if (frame.size() < std::max(ethernetHeaderLength, ethernetTypeOffset + client.type.size()))
            return false;
        const bool isBroadcast =
            std::count(frame.begin(), frame.begin() + address.size(), 0xFF) == std::ssize(address);
        // Multicast frames are not passed on: their destination is neither all ones nor our own
        // address.
        return (isBroadcast || std::equal(address.begin(), address.end(), frame.begin())) &&
               std::equal(client.type.begin(), client.type.end(), frame.begin() + ethernetTypeOffset);
    }

    void deliver(std::span<const uint8_t> frame) const
    {
        // A frame goes to one client at most, the one with the lowest handle. If handle 0 takes
        // all types and handle 1 a single one, handle 0 gets every frame that is addressed to us.
        const auto client = std::find_if(clients.begin(), clients.end(),
                                         [&](auto& each) { return each && isFor(*each, frame); });
        if (client == clients.end())
            return;
        const auto handle = static_cast<uint16_t>(client - clients.begin());
        const auto length = static_cast<uint16_t>(frame.size());

        // The receiver is called twice. The first call tells it the length and asks for a buffer,
        // which it returns in ES:DI; a null address there refuses the frame, which is then
        // dropped. The second call says that the buffer, now in DS:SI, has been filled.
        RealModeRegisters request{.ax = upcallForRoom, .bx = handle, .cx = length};
        callFar((*client)->receiver, request);
        const std::span<uint8_t> room = conventionalMemory(request.esDi, length);
        if (request.esDi == FarPointer{} || room.empty())
            return;
        std::copy(frame.begin(), frame.end(), room.begin());
        RealModeRegisters notice{.ax = upcallWhenFilled, .bx = handle, .cx = length, .dsSi = request.esDi};
        callFar((*client)->receiver, notice);
    }

    File device;
    Class linkClass;
    EthernetAddress address;
    std::array<std::optional<Client>, handleCount> clients; ///< By handle.
};

// Empty until a device is loaded. It is global because the routine placed in real-mode memory
// captures nothing and finds the driver here.
std::optional<Driver> driver;

ifreq requestFor(const char* name)
{
    ifreq request{};
    // The request starts zeroed and its last byte is never written, so even a name that is cut
    // short stays terminated.
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    return request;
}

/// The host notices our end of the wire a moment after we attach, and until then drops what it sends. Every
/// first connection would stall for a second.
void awaitCarrier(const char* name)
{
    const File control(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ifreq request = requestFor(name);
    const Instant deadline = now() + carrierPatience;
    // The flags are fetched anew in each round. Only an interface that is up but not yet running
    // is worth waiting for; one that is down, a failed query or the deadline ends the wait, and
    // loading goes on regardless.
    while (ioctl(control.descriptor(), SIOCGIFFLAGS, &request) == 0 &&
           (request.ifr_flags & (IFF_UP | IFF_RUNNING)) == IFF_UP && now() < deadline)
        pauseFor(Milliseconds{1});
}

/// Fails when the device is of the other kind.
bool attach(const File& device, const char* name, short kind)
{
    ifreq request = requestFor(name);
    // Without IFF_NO_PI the kernel would put four bytes of its own before each packet, and frames
    // are read and written here as they are.
    request.ifr_flags = static_cast<short>(kind | IFF_NO_PI);
    if (ioctl(device.descriptor(), TUNSETIFF, &request) != 0)
        return false;
    awaitCarrier(name);
    return true;
}

EthernetAddress addressOppositeTo(const File& device)
{
    ifreq request{};
    ioctl(device.descriptor(), SIOCGIFHWADDR, &request);
    EthernetAddress address;
    std::copy_n(request.ifr_hwaddr.sa_data, address.size(), address.begin());
    // The device reports the host's address, and our end of the wire needs a different one.
    // Flipping the lowest bit of the last byte turns an ending of 0x56 into 0x57, and 0x57 into
    // 0x56.
    address.back() ^= 1;
    return address;
}

} // namespace

void loadPacketDriver(const char* deviceName)
{
    // Attaching to a name that is not in use would make a new device, which leads nowhere.
    if (if_nametoindex(deviceName) == 0)
        return;
    // Non-blocking, because receiveFrame reads until nothing is left and would otherwise sleep in
    // the last read.
    File device(::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC));
    // The kind of an existing device is found by trying: a refused TAP request leaves the
    // descriptor unattached, so it can be tried again as TUN.
    if (attach(device, deviceName, IFF_TAP)) {
        const EthernetAddress address = addressOppositeTo(device);
        loadPacketDriver(std::move(device), Class::Ethernet, address);
    } else if (attach(device, deviceName, IFF_TUN)) {
        loadPacketDriver(std::move(device), Class::Slip, {});
    }
}

void loadPacketDriver(File device, Class linkClass, const EthernetAddress& address)
{
    // Replaces any earlier driver together with its clients. It has to exist before the vector is
    // set, since the routine uses it unchecked.
    driver.emplace(std::move(device), linkClass, address);
    std::copy(signature.begin(), signature.end(),
              conventionalMemory(handlerAddress + signatureOffset, signature.size()).begin());
    placeRoutine(handlerAddress, [](RealModeRegisters& registers) { driver->serve(registers); });
    setRealModeVector(firstInterrupt, handlerAddress);
}

int packetDriverDescriptor()
{
    return driver ? driver->descriptor() : -1;
}

void takePacketInterrupts(size_t limit)
{
    // The limit is tested before reading, so no frame is taken from the device beyond it. Frames
    // that no client wants count as well.
    while (driver && limit > 0 && driver->receiveFrame())
        --limit;
}
