/// The stack's settings, and their reader. They share QUORVEL.CFG with the application's, and each reader
/// skips the keys of the other. A number that could only do harm is ignored or brought into range.
#pragma once

#include "platform/packet_driver.h"
#include "stack/stack.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stack {

constexpr Address broadcastAddress = 0xFFFFFFFF;
constexpr size_t maxServers = 10;

/// How the own address is found. One exchange serves all three protocols.
enum class Discovery { None = 0, Bootp = 1, Dhcp = 3, ExtendedDhcp = 7 };

struct Gateway {
    Address address = 0;
    Address subnet = 0;
    Address mask = 0; ///< 0 for a gateway to everywhere.

    bool operator==(const Gateway&) const = default;
};

/// The settings besides `my_ip_addr`, `SOCKDELAY` and `MSS`. Times are in seconds.
struct Config {
    Discovery discovery = Discovery::None;
    Address netmask = 0xFFFFFE00; ///< 255.255.254.0
    std::vector<Gateway> gateways;
    std::vector<Address> nameServers;
    std::string domainList;
    std::string hostName;
    bool hasMss = false;
    Address bootpServer = broadcastAddress;
    int16_t bootpTimeout = 30;
    int16_t domainTimeout = 0;
    int16_t dataTimeout = 120;

    // Kept, but without effect.
    std::vector<Address> cookieServers;
    int16_t inactiveTimeout = 0;
    int16_t multihomes = 0;
};

inline Config config;

/// The address of our Ethernet interface, once there is one.
inline std::optional<EthernetAddress> ownEthernetAddress;

/// Reads the configuration file, or in its place the file at `path`. 0, or -1 when no file was found.
int tcp_config(const std::optional<std::string>& path = {});

/// Appends an address unless it is 0, is there already or the list is full.
void _add_server(std::vector<Address>& list, size_t maximum, Address address);
void _arp_add_gateway(Address gateway, Address subnet, Address mask);

/// The domains of DOMAINSLIST, which commas or blanks separate.
std::vector<std::string> searchDomains();

} // namespace stack
