// The road on which every frame passes through the packet driver.

#include "base/messages.h"
#include "platform/packet_driver.h"
#include "platform/process.h"
#include "stack/config.h"
#include "stack/dhcp.h"
#include "stack/dns.h"
#include "stack/link.h"
#include "stack/packet_channel.h"
#include "stack/road.h"
#include "stack/wait.h"

#include <cstdlib>

namespace stack {
namespace {

/// The exit status after a failed start.
enum class StartError { NoDriver = 1, NoAddress = 3 };

constexpr Milliseconds readingTime{3000};
constexpr int renewalRetrySeconds = 300;

[[noreturn]] void failStart(StartError error, std::string_view reason)
{
    repeatAtExit(reason);
    pauseFor(readingTime);
    std::exit(static_cast<int>(error));
}

// Holds the own address through its lease. configure(), open() and lookUp() each go through
// prepare(), which seeks a lease once `leaseDue` has come. With a fixed address that field stays
// at Instant::max(), so no lease is sought.
class PacketRoad final : public Road {
public:
    void configure(bool fileWasFound) override
    {
        // Without a file, or with neither an address nor a way to find one, this falls back to
        // BOOTP. Past this point, Discovery::None implies a nonzero own address.
        if (!fileWasFound || (my_ip_addr == 0 && config.discovery == Discovery::None))
            config.discovery = Discovery::Bootp;
        if (config.discovery != Discovery::None) {
            my_ip_addr = 0;
            // The snapshot is taken before any lease is merged in, because adopt() starts from it.
            // A due time of now makes prepare() below ask at once.
            configured = config;
            leaseDue = now();
        }
        prepare();
    }

    std::unique_ptr<Channel> open(uint16_t localPort, Address address, uint16_t port) override
    {
        return prepare() ? openPacketChannel(localPort, address, port) : nullptr;
    }

    Address lookUp(const std::string& name, int seconds) override
    {
        return prepare() ? lookUpOverPackets(name, seconds) : 0;
    }

private:
    /// Whether we have an address. The stack runs only during loads, so this is also when a lease is renewed.
    bool prepare()
    {
        applyAddresses();
        if (now() >= leaseDue)
            seekLease();
        return my_ip_addr != 0 && !net_user_abort;
    }

    void seekLease()
    {
        if (my_ip_addr == 0)
            outs("Configuring through BOOTP/DHCP.\n");
        if (const std::optional<DhcpReply> lease = obtainLease()) {
            adopt(*lease);
        } else if (my_ip_addr != 0) {
            // A failed renewal keeps the old address in use, and the first load after 300 seconds
            // tries again.
            leaseDue = secondsFromNow(renewalRetrySeconds);
        } else if (!net_user_abort) { // After Esc, the next load asks again.
            outs("No BOOTP/DHCP server answered.\n");
            failStart(StartError::NoAddress, "No BOOTP/DHCP server answered.");
        }
    }

    /// The configuration's own gateways, servers and names come before the lease's.
    void adopt(const DhcpReply& lease)
    {
        // Going back to the snapshot drops what the previous lease filled in. Without this, the
        // empty() tests below would keep that lease's names after a renewal.
        config = configured;
        my_ip_addr = lease.address;
        if (lease.netmask != 0)
            config.netmask = lease.netmask;
        _arp_add_gateway(lease.gateway, 0, 0);
        for (const Address server : lease.nameServers)
            _add_server(config.nameServers, maxServers, server);
        if (config.hostName.empty())
            config.hostName = lease.hostName;
        if (config.domainList.empty())
            config.domainList = lease.domain;
        // Renewal falls at half time: a lease of 3600 seconds is due again after 1800. One of zero
        // seconds is taken as having no end.
        leaseDue = lease.leaseSeconds > 0 ? secondsFromNow(lease.leaseSeconds / 2) : Instant::max();
        applyAddresses();
    }

    Config configured;
    Instant leaseDue = Instant::max();
};

} // namespace

Road& packetRoad(const char* device)
{
    static PacketRoad instance;
    loadPacketDriver(device);
    if (!_eth_init())
        failStart(StartError::NoDriver, "NO PACKET DRIVER FOUND.");
    return instance;
}

} // namespace stack
