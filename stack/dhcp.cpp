/*
 * Obtains an address by broadcast, in one round for BOOTP and two for DHCP. The first request goes
 * out without an offer; if an Offer returns, the second request names it, within the same
 * transaction. One deadline covers all rounds, so a refusal never lengthens the wait.
 */
#include "stack/dhcp.h"

#include "base/scoped_value.h"
#include "stack/config.h"
#include "stack/udp.h"

#include <cstdlib>

namespace stack {
namespace {

constexpr uint16_t serverPort = 67;
constexpr uint16_t clientPort = 68;

bool isWantedServer(Address sender, const DhcpReply& reply)
{
    const Address wanted = config.bootpServer;
    // The reply's own server field may differ from the sender, as when a relay passes it on, so
    // either may match.
    return wanted == 0 || wanted == broadcastAddress || wanted == sender || wanted == reply.server;
}

bool follows(const DhcpReply& reply, const DhcpReply* offer)
{
    if (!offer)
        return reply.type == DhcpType::Offer || reply.type == DhcpType::BootpReply;
    return (reply.type == DhcpType::Ack || reply.type == DhcpType::Nak) && reply.server == offer->server;
}

/// Always by broadcast: without an address, we cannot reach a server in any other way.
std::optional<DhcpReply> ask(const DhcpTransaction& transaction, const DhcpReply* offer, Instant deadline)
{
    UdpPort port(clientPort, serverPort);
    const std::vector<uint8_t> request = makeDhcpRequest(transaction, offer);
    std::optional<DhcpReply> reply;
    const auto listen = [&](Address sender, Bytes message) {
        // A message that is turned down still overwrites this, so only the result of the exchange
        // tells whether it counts.
        reply = readDhcpReply(message, transaction);
        return reply && isWantedServer(sender, *reply) && follows(*reply, offer);
    };
    if (port.exchange([&] { port.send(broadcastAddress, request); }, listen, deadline) != WaitResult::Done)
        return {};
    return reply;
}

} // namespace

std::optional<DhcpReply> obtainLease()
{
    const ScopedValue abortable(net_abortable, true);
    const Instant deadline = secondsFromNow(config.bootpTimeout);
    // An offer can be withdrawn, when another client has taken it first.
    while (now() < deadline) {
        const DhcpTransaction transaction{arc4random(), ownEthernetAddress.value_or(EthernetAddress{})};
        std::optional<DhcpReply> reply = ask(transaction, nullptr, deadline);
        if (reply && reply->type == DhcpType::Offer)
            reply = ask(transaction, &*reply, deadline);
        // Only a Nak starts another round, with a new identifier; a time-out or a grant ends here.
        if (!reply || reply->type != DhcpType::Nak)
            return reply;
    }
    return {};
}

} // namespace stack
