/// The messages of BOOTP and DHCP. DHCP is BOOTP with more options, so one request serves either server.
#pragma once

#include "platform/packet_driver.h"
#include "stack/bytes.h"
#include "stack/stack.h"

#include <optional>
#include <vector>

namespace stack {

enum class DhcpType : uint8_t { BootpReply = 0, Discover = 1, Offer = 2, Request = 3, Ack = 5, Nak = 6 };

/// What ties a reply to our request.
struct DhcpTransaction {
    uint32_t id = 0;
    EthernetAddress client{};
};

/// Whatever the server did not tell is 0 or empty.
struct DhcpReply {
    DhcpType type = DhcpType::BootpReply;
    Address address = 0;
    Address server = 0;
    Address netmask = 0;
    Address gateway = 0;
    std::vector<Address> nameServers;
    std::string hostName;
    std::string domain;
    uint32_t leaseSeconds = 0;
};

/// Asks for offers, or with an offer, for its address.
std::vector<uint8_t> makeDhcpRequest(const DhcpTransaction& transaction, const DhcpReply* offer);

/// Nothing when the reply is malformed, is not for this transaction, or grants an address that no host can
/// have.
std::optional<DhcpReply> readDhcpReply(Bytes message, const DhcpTransaction& transaction);

} // namespace stack
