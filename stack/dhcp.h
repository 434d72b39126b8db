/// Asking the network for our address.
#pragma once

#include "stack/dhcp_message.h"

#include <optional>

namespace stack {

/// The settings that a BOOTP or DHCP server grants: any server, or the one that the key BOOTP names. Nothing
/// after BOOTPTO seconds, or on `net_user_abort`.
std::optional<DhcpReply> obtainLease();

} // namespace stack
