#include "stack/link.h"

#include "platform/packet_receiver.h"
#include "stack/config.h"
#include "stack/ip.h"
#include "stack/packet.h"
#include "stack/reassembly.h"

#include <algorithm>
#include <cstdlib>
#include <lwip/etharp.h>
#include <lwip/init.h>
#include <lwip/priv/tcp_priv.h>
#include <lwip/timeouts.h>
#include <netif/ethernet.h>

namespace stack {
namespace {

constexpr size_t shortestEthernetFrame = 60;
constexpr int largestPacket = 1500;

/// lwIP lets an interface without an address take nothing, not even the broadcast that would give it one.
constexpr Address placeholderAddress = 1;

netif adapter;

/// Where a packet for the address goes first; 0 when there is no way. The narrowest route wins.
Address nextHop(Address address)
{
    if (address == broadcastAddress || ((address ^ my_ip_addr) & config.netmask) == 0)
        return address;
    const Gateway* best = nullptr;
    for (const Gateway& gateway : config.gateways) {
        if ((address & gateway.mask) == gateway.subnet && (!best || gateway.mask > best->mask))
            best = &gateway;
    }
    return best ? best->address : 0;
}

err_t _eth_send(netif*, pbuf* buffer)
{
    std::array<uint8_t, largestFrame> frame;
    std::fill_n(frame.begin(), shortestEthernetFrame, 0);
    const size_t length = pbuf_copy_partial(buffer, frame.data(), frame.size(), 0);
    // A frame that the driver cannot send is lost like any other, and sent again in time.
    pkt_send(Bytes(frame).first(linkIsEthernet() ? std::max(length, shortestEthernetFrame) : length));
    return ERR_OK;
}

err_t sendPacket(netif*, pbuf* packet, const ip4_addr_t* destination)
{
    if (!linkIsEthernet())
        return _eth_send(&adapter, packet);
    // lwIP knows of one gateway only, so it is told the right one for each packet.
    adapter.gw = toLwip(nextHop(fromLwip(*destination)));
    return etharp_output(&adapter, packet, destination);
}

err_t describeInterface(netif*)
{
    adapter.output = sendPacket;
    adapter.linkoutput = _eth_send;
    adapter.flags = NETIF_FLAG_LINK_UP;
    if (ownEthernetAddress) {
        adapter.flags |= NETIF_FLAG_BROADCAST | NETIF_FLAG_ETHERNET | NETIF_FLAG_ETHARP;
        adapter.hwaddr_len = ETH_HWADDR_LEN;
        std::copy(ownEthernetAddress->begin(), ownEthernetAddress->end(), adapter.hwaddr);
    }
    return ERR_OK;
}

/// The next frame; empty when none waits.
Bytes _eth_arrived()
{
    return pkt_received();
}

void _eth_free(Bytes frame)
{
    pkt_buf_release(frame.data() + linkHeaderLength());
}

void _eth_release()
{
    // Peers learn of the end while there is still a driver to tell them.
    while (tcp_active_pcbs)
        tcp_abort(tcp_active_pcbs);
    pkt_release();
}

bool isAcceptable(Bytes frame)
{
    if (frame.size() <= linkHeaderLength())
        return false;
    const uint16_t type = linkIsEthernet() ? read16(frame, ethernetTypeOffset) : ethernetTypeIp;
    const Bytes packet = frame.subspan(linkHeaderLength());
    if (type == ethernetTypeArp)
        return packet.size() >= SIZEOF_ETHARP_HDR;
    return type == ethernetTypeIp && !soundPacket(packet).empty();
}

} // namespace

bool _eth_init()
{
    pkt_receiver_setup();
    pkt_buf_wipe();
    const std::optional<EthernetAddress> address = pkt_eth_init();
    if (!address)
        return false;
    if (linkIsEthernet())
        ownEthernetAddress = address;

    lwip_init();
    // lwIP derives its first sequence numbers from this clock, which would make them the same in every run.
    tcp_ticks = arc4random();
    netif_add_noaddr(&adapter, nullptr, describeInterface, linkIsEthernet() ? ethernet_input : ip4_input);
    netif_set_default(&adapter);
    netif_set_up(&adapter);
    applyAddresses();
    std::atexit(_eth_release);
    return true;
}

void applyAddresses()
{
    // lwIP announces the segment size that fits this. A request for an address must not be sent in fragments.
    adapter.mtu =
        static_cast<u16_t>(my_ip_addr ? std::min(MSS + IP_HLEN + TCP_HLEN, largestPacket) : largestPacket);
    adapter.netmask = toLwip(config.netmask);
    if (my_ip_addr == 0) {
        adapter.ip_addr = toLwip(placeholderAddress);
    } else if (my_ip_addr != fromLwip(*netif_ip4_addr(&adapter))) {
        dropFragments(); // One of them might claim to come from the new address.
        const ip_addr_t address = toLwip(my_ip_addr);
        netif_set_ipaddr(&adapter, ip_2_ip4(&address));
    }
}

bool hasRouteTo(Address address)
{
    return !loopsBack(address) && (!linkIsEthernet() || nextHop(address) != 0);
}

void pollLink()
{
    // The device queues what we leave there, so taking no more than fits loses nothing. Emptying the buffers
    // each time means that no frame can be passed over for ever by others with smaller keys.
    takePacketInterrupts(packetBufferCount);
    for (Bytes frame = _eth_arrived(); !frame.empty(); frame = _eth_arrived()) {
        takeInFrame(frame);
        _eth_free(frame);
    }
    // lwIP would hold back an acknowledgement for longer than a sender waits after a loss.
    tcp_fasttmr();
    sys_check_timeouts();
}

void takeInFrame(Bytes frame)
{
    if (Pbuf copy = isAcceptable(frame) ? copyToPbuf(frame) : nullptr)
        adapter.input(copy.release(), &adapter);
}

void sleepOnLink(Milliseconds timeout)
{
    pollfd driver{packetDriverDescriptor(), POLLIN, 0};
    waitForEvents({&driver, 1}, std::min(timeout, Milliseconds(sys_timeouts_sleeptime())));
}

} // namespace stack
