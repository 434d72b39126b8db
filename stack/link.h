/// The link layer: lwIP's one interface, over the packet driver. lwIP runs only inside pollLink() and the
/// calls that we make, on the program's one thread.
#pragma once

#include "platform/clock.h"
#include "stack/bytes.h"
#include "stack/stack.h"

namespace stack {

/// Starts lwIP over the packet driver, which is released when the program exits. A failure has been reported.
bool _eth_init();

/// Has the interface follow `my_ip_addr`, the netmask and MSS. Without an address it takes broadcasts only.
void applyAddresses();

/// Whether the address is on our network, or behind one of the gateways.
bool hasRouteTo(Address address);

/// Passes the frames that wait to lwIP, as many as the receive buffers hold, and runs its timers.
void pollLink();
/// Passes one frame, whatever its bytes.
void takeInFrame(Bytes frame);

/// Sleeps until a frame waits, a timer is due, the user does something or the time is up.
void sleepOnLink(Milliseconds timeout);

} // namespace stack
