/*
 * Converts between our host-order addresses and lwIP's network-order ones, copies bytes into its
 * buffers, and filters packets before it sees them. A packet that fails any test comes back as
 * empty bytes, which callers take as a refusal.
 */
#include "stack/ip.h"

#include <cstring>
#include <lwip/inet_chksum.h>
#include <lwip/netif.h>
#include <lwip/prot/ip4.h>

namespace stack {

Pbuf copyToPbuf(Bytes bytes, pbuf_layer layer)
{
    const auto size = static_cast<u16_t>(bytes.size());
    Pbuf buffer(pbuf_alloc(layer, size, PBUF_RAM));
    if (buffer)
        pbuf_take(buffer.get(), bytes.data(), size);
    return buffer;
}

ip_addr_t toLwip(Address address)
{
    return IPADDR4_INIT(htonl(address));
}

Address fromLwip(const ip4_addr_t& address)
{
    return ntohl(address.addr);
}

bool loopsBack(Address address)
{
    return address == 0 || address >> IN_CLASSA_NSHIFT == IN_LOOPBACKNET ||
           (netif_default && address == fromLwip(*netif_ip4_addr(netif_default)));
}

Bytes soundPacket(Bytes bytes)
{
    constexpr int ipVersion = 4;
    ip_hdr header;
    if (bytes.size() < sizeof header)
        return {};
    // Copied out, because the bytes need not be aligned for the header type.
    std::memcpy(&header, bytes.data(), sizeof header);
    if (IPH_V(&header) != ipVersion)
        return {};
    // lwIP knows more protocols than we need, and one malformed UDP-Lite packet makes it abort the program.
    if (const int protocol = IPH_PROTO(&header);
        protocol != IPPROTO_TCP && protocol != IPPROTO_UDP && protocol != IPPROTO_ICMP)
        return {};
    const u16_t headerLength = IPH_HL_BYTES(&header);
    const size_t length = read16(bytes, offsetof(ip_hdr, _len));
    // The lengths are tested first, so that the checksum stays within the bytes. Summed with its
    // own checksum field, an intact header gives 0.
    if (headerLength < IP_HLEN || length < headerLength || length > bytes.size() ||
        inet_chksum(bytes.data(), headerLength) != 0 || loopsBack(read32(bytes, offsetof(ip_hdr, src))))
        return {};
    // Cuts off Ethernet padding: a packet of 40 bytes arrives with 6 more.
    return bytes.first(length);
}

} // namespace stack
