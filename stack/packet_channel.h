/// TCP connections on the packet road.
#pragma once

#include "stack/road.h"

namespace stack {

/// See Road::open.
std::unique_ptr<Channel> openPacketChannel(uint16_t localPort, Address address, uint16_t port);

} // namespace stack
