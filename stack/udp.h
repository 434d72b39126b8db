/// Questions and answers over UDP on the packet road.
#pragma once

#include "stack/bytes.h"
#include "stack/stack.h"
#include "stack/wait.h"

#include <functional>

struct udp_pcb;

namespace stack {

/// A port of ours that talks to one well-known port of any server.
class UdpPort {
public:
    /// Judges a datagram, and tells whether it is the answer.
    using Listener = std::function<bool(Address sender, Bytes datagram)>;

    UdpPort(uint16_t ownPort, uint16_t serverPort);
    ~UdpPort();
    UdpPort(const UdpPort&) = delete;
    UdpPort& operator=(const UdpPort&) = delete;

    /// What cannot be sent is lost.
    void send(Address server, Bytes datagram);

    /// Runs `ask`, and again after longer and longer waits, until the listener has its answer. Heeds
    /// `net_user_abort`.
    WaitResult exchange(const std::function<void()>& ask, Listener listener, Instant deadline);

private:
    udp_pcb* port;
    uint16_t remotePort;
    Listener awaited; ///< Empty once the answer has come.
};

} // namespace stack
