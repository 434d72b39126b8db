/// Our bytes and addresses in lwIP's forms, and the check of a packet before lwIP sees it.
#pragma once

#include "stack/bytes.h"
#include "stack/stack.h"

#include <lwip/ip_addr.h>
#include <lwip/pbuf.h>
#include <memory>

namespace stack {

struct PbufReleaser {
    void operator()(pbuf* buffer) const { pbuf_free(buffer); }
};
using Pbuf = std::unique_ptr<pbuf, PbufReleaser>;

/// A copy with room in front for the headers of the layers from `layer` down; null when memory is short.
Pbuf copyToPbuf(Bytes bytes, pbuf_layer layer = PBUF_RAW);

ip_addr_t toLwip(Address address);
Address fromLwip(const ip4_addr_t& address);

/// Whether a packet to this address would never leave the stack. lwIP hands such a packet to a thread of its
/// own, and aborts the program when that is not there. So we send none, and answer none.
bool loopsBack(Address address);

/// The IPv4 packet with which the bytes begin. Empty when it is damaged or incomplete, when it is not TCP,
/// UDP or ICMP, and when its source loops back.
Bytes soundPacket(Bytes bytes);

} // namespace stack
