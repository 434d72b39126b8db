/*
 * Sends datagrams through lwIP and repeats a question until it is answered. exchange() stores the
 * listener, the receive callback offers it each datagram that comes from the server's port, and
 * clears it once it accepts one. That empty listener is what ends the wait, so one port can carry
 * on one exchange at a time.
 */
#include "stack/udp.h"

#include "stack/ip.h"
#include "stack/link.h"

#include <algorithm>
#include <lwip/udp.h>
#include <vector>

namespace stack {
namespace {

constexpr int longestRetrySeconds = 4;

} // namespace

UdpPort::UdpPort(uint16_t ownPort, uint16_t serverPort) : port(udp_new()), remotePort(serverPort)
{
    if (!port)
        return;
    const auto onDatagram = [](void* self, udp_pcb*, pbuf* data, const ip_addr_t* sender, u16_t senderPort) {
        UdpPort& own = *static_cast<UdpPort*>(self);
        const Pbuf owner(data);
        // lwIP may hand over a chain of buffers, so the bytes are gathered into one piece for the
        // listener.
        std::vector<uint8_t> datagram(data->tot_len);
        pbuf_copy_partial(data, datagram.data(), data->tot_len, 0);
        // The emptiness test comes first, because calling an empty std::function throws.
        if (own.awaited && senderPort == own.remotePort && own.awaited(fromLwip(*ip_2_ip4(sender)), datagram))
            own.awaited = nullptr;
    };
    udp_bind(port, IP4_ADDR_ANY, ownPort);
    udp_recv(port, onDatagram, this);
}

UdpPort::~UdpPort()
{
    if (port)
        udp_remove(port);
}

void UdpPort::send(Address server, Bytes datagram)
{
    const ip_addr_t source = toLwip(my_ip_addr);
    const ip_addr_t destination = toLwip(server);
    if (const Pbuf copy = copyToPbuf(datagram, PBUF_TRANSPORT); copy && port && hasRouteTo(server))
        udp_sendto_if_src(port, copy.get(), &destination, remotePort, netif_default, &source);
}

WaitResult UdpPort::exchange(const std::function<void()>& ask, Listener listener, Instant deadline)
{
    awaited = std::move(listener);
    const auto isAnswered = [this] {
        pollLink();
        return !awaited;
    };
    // The waits last 1, 2, 4, 4, ... seconds, each cut off at the deadline.
    for (int seconds = 1;; seconds = std::min(2 * seconds, longestRetrySeconds)) {
        ask();
        const WaitResult result =
            waitUntil(isAnswered, sleepOnLink, std::min(secondsFromNow(seconds), deadline), net_user_abort);
        // A timeout before the deadline only means that it is time to ask again.
        if (result != WaitResult::TimedOut || now() >= deadline) {
            awaited = nullptr;
            return result;
        }
    }
}

} // namespace stack
