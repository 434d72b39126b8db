// The Ethernet frames that arrive while the stack gets a lease, looks up a name and fetches a page. The
// bytes FE ED separate them. Choice: whether the connection is read to its end or closed early.

#include "fuzz/harness.h"
#include "stack/config.h"
#include "stack/ip.h"
#include "stack/reassembly.h"
#include "stack/tcp.h"

#include <lwip/etharp.h>
#include <lwip/inet_chksum.h>
#include <lwip/priv/tcp_priv.h>
#include <lwip/prot/udp.h>
#include <sys/socket.h>

using namespace stack;

/// Makes the identifiers and ports of DHCP and DNS something that an input can know.
extern "C" uint32_t arc4random() noexcept
{
    return 0xD1D1D1D1;
}

namespace {

constexpr std::string_view separator = "\xFE\xED";
constexpr uint16_t localPort = 0x0500;

File wire;
std::string_view frames;

void write16(std::span<uint8_t> bytes, size_t offset, uint16_t value)
{
    bytes[offset] = value >> 8;
    bytes[offset + 1] = value & 0xFF;
}

/// The acknowledgement is taken as counted from the last one, since our first number cannot be foreseen.
void completeSegment(std::span<uint8_t> segment, Address source, Address destination)
{
    constexpr size_t ack = offsetof(tcp_hdr, ackno);
    if (tcp_active_pcbs)
        write32(segment, ack, read32(segment, ack) + tcp_active_pcbs->lastack);
    const ip_addr_t from = toLwip(source), to = toLwip(destination);
    const Pbuf copy = copyToPbuf(segment);
    write16(segment, offsetof(tcp_hdr, chksum),
            stack::ntohs(ip_chksum_pseudo(copy.get(), IP_PROTO_TCP, copy->tot_len, &from, &to)));
}

/// Fills in the length and the checksums that an IP packet leaves 0, which no mutation would get right.
void complete(std::span<uint8_t> packet)
{
    const size_t headerLength = (packet[0] & 0x0F) * 4;
    if (packet[0] >> 4 != 4 || headerLength > packet.size())
        return;
    if (read16(packet, offsetof(ip_hdr, _len)) == 0)
        write16(packet, offsetof(ip_hdr, _len), packet.size());
    if (read16(packet, offsetof(ip_hdr, _chksum)) == 0)
        write16(packet, offsetof(ip_hdr, _chksum), stack::ntohs(inet_chksum(packet.data(), headerLength)));
    if (packet[offsetof(ip_hdr, _proto)] == IP_PROTO_TCP && packet.size() >= headerLength + TCP_HLEN)
        completeSegment(packet.subspan(headerLength), read32(packet, offsetof(ip_hdr, src)),
                        read32(packet, offsetof(ip_hdr, dest)));
}

/// Runs on every pass of every wait. When no frame is left, the user gives up.
void sendNextFrame()
{
    std::array<char, 2048> ours;
    while (recv(wire.descriptor(), ours.data(), ours.size(), 0) > 0) {
    }

    net_user_abort = net_user_stop = frames.empty();
    const std::string_view next = frames.substr(0, frames.find(separator));
    frames.remove_prefix(std::min(next.size() + separator.size(), frames.size()));
    std::vector<uint8_t> frame(next.begin(), next.end());
    if (frame.size() >= ethernetHeaderLength + IP_HLEN)
        complete(std::span(frame).subspan(ethernetHeaderLength));
    if (!frame.empty())
        send(wire.descriptor(), frame.data(), frame.size(), 0);
}

void startStack()
{
    int ends[2];
    require(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0, ends) == 0, "there is a wire");
    wire = File(ends[0]);
    loadPacketDriver(File(ends[1]), PacketDriver::Class::Ethernet, {2, 0, 0, 0, 0, 1});
    // No device has this name, so the driver above stays.
    setenv("QUORVEL_PKTDRV", "/", 1);
    sock_yield(sendNextFrame);
    sock_init();
}

void forgetTheNetwork()
{
    while (tcp_pcb* const lingering = tcp_active_pcbs ? tcp_active_pcbs : tcp_tw_pcbs)
        tcp_abort(lingering);
    etharp_cleanup_netif(netif_default);
    dropFragments();
    config = {};
    net_user_abort = net_user_stop = false;
}

} // namespace

void fuzz(Input input)
{
    if (!wire)
        startStack();
    forgetTheNetwork();
    frames = input.text;
    sock_yield(sendNextFrame);

    road().configure(false);
    Socket socket;
    if (!tcp_open(socket, localPort, resolve("a.org"), 80) ||
        _ip_delay0(socket, SOCKDELAY) != WaitStatus::Ready)
        return;
    sock_write(socket, "GET /\r\n");
    std::array<char, 100> buffer;
    for (const bool toTheEnd = input.choose(2) == 0;
         toTheEnd && _ip_delay1(socket, SOCKDELAY) == WaitStatus::Ready;)
        sock_fastread(socket, buffer);
    sock_close(socket);
    _ip_delay2(socket, SOCKDELAY);
}
