/// Name lookup on the packet road, with the configured name servers. c-ares builds and reads the messages.
#pragma once

#include "stack/bytes.h"
#include "stack/stack.h"

#include <optional>
#include <vector>

namespace stack {

/// The question for the address of a name; empty when that cannot be a name.
std::vector<uint8_t> makeDnsQuery(const std::string& name, uint16_t id);

struct DnsAnswer {
    Address address = 0;       ///< 0 when the name has none.
    bool serverFailed = false; ///< The server would not or could not tell; another may.

    bool operator==(const DnsAnswer&) const = default;
};

/// Nothing when the reply is malformed, or does not answer this query.
std::optional<DnsAnswer> readDnsReply(Bytes reply, Bytes query);

/// See Road::lookUp.
Address lookUpOverPackets(const std::string& name, int seconds);

} // namespace stack
