/*
 * Resolves names by asking the configured servers over UDP. lookUpOverPackets() goes through the
 * candidate names under one deadline, and askServers() puts each to the servers in turn. A reply
 * counts only if it repeats our question and comes from a server still on the list. An address of
 * 0 is a definite "no such address" and leads to the next name, while an empty result ends the
 * whole lookup.
 */
#include "stack/dns.h"

#include "base/text.h"
#include "stack/config.h"
#include "stack/link.h"
#include "stack/udp.h"

#include <algorithm>
#include <ares.h>
#include <arpa/nameser.h>
#include <cstdlib>

namespace stack {
namespace {

constexpr size_t flagsOffset = 2;
constexpr size_t questionCountOffset = 4;
constexpr uint16_t kindBits = 0xF800;
constexpr uint16_t replyToQuery = 0x8000;
constexpr uint16_t resultBits = 0x000F;

constexpr uint16_t firstDynamicPort = 49152;

bool answers(Bytes reply, Bytes query)
{
    // Servers may change the case of letters. Folding leaves the length bytes of the labels alone,
    // as they are at most 63 and 'A' is 65.
    const auto sameLetter = [](uint8_t a, uint8_t b) {
        return toLower(static_cast<char>(a)) == toLower(static_cast<char>(b));
    };
    return query.size() > NS_HFIXEDSZ && reply.size() >= query.size() &&
           read16(reply, 0) == read16(query, 0) && (read16(reply, flagsOffset) & kindBits) == replyToQuery &&
           read16(reply, questionCountOffset) == 1 &&
           std::equal(query.begin() + NS_HFIXEDSZ, query.end(), reply.begin() + NS_HFIXEDSZ, sameLetter);
}

/// The name itself and the name in each domain: a name without a dot is most likely a local one.
std::vector<std::string> namesToTry(const std::string& name)
{
    std::vector<std::string> names;
    if (!name.ends_with('.')) {
        for (const std::string& domain : searchDomains())
            names.push_back(name + '.' + domain);
    }
    names.insert(contains(name, ".") ? names.begin() : names.end(), name);
    return names;
}

/// Asks the servers in turn, until one knows or all have failed. Nothing after a time-out or Esc.
std::optional<Address> askServers(const std::string& name, Instant deadline)
{
    std::vector<Address> servers = config.nameServers;
    std::erase_if(servers, [](Address server) { return !hasRouteTo(server); });
    // The identifier and the port are all that a forger has to guess.
    const std::vector<uint8_t> query = makeDnsQuery(name, static_cast<uint16_t>(arc4random()));
    // The OR sets the two highest bits, so any random number lands between 49152 and 65535.
    UdpPort port(static_cast<uint16_t>(arc4random() | firstDynamicPort), NS_DEFAULTPORT);

    size_t turn = 0;
    // Starts as failed so that the loop runs. With no server or no valid query it is skipped, and
    // the address is 0.
    DnsAnswer outcome{.serverFailed = true};
    const auto ask = [&] { port.send(servers[turn++ % servers.size()], query); };
    const auto listen = [&](Address sender, Bytes reply) {
        const std::optional<DnsAnswer> answer = readDnsReply(reply, query);
        // A server is struck off once it has answered, so one that failed is not asked again. A
        // sender that is not on the list erases nothing and is ignored.
        if (!answer || std::erase(servers, sender) == 0)
            return false;
        outcome = *answer;
        return true;
    };
    while (outcome.serverFailed && !servers.empty() && !query.empty()) {
        if (port.exchange(ask, listen, deadline) != WaitResult::Done)
            return {};
    }
    return outcome.address;
}

} // namespace

std::vector<uint8_t> makeDnsQuery(const std::string& name, uint16_t id)
{
    unsigned char* bytes = nullptr;
    int size = 0;
    if (ares_create_query(name.c_str(), ns_c_in, ns_t_a, id, true, &bytes, &size, 0) != ARES_SUCCESS)
        return {};
    std::vector<uint8_t> query(bytes, bytes + size);
    ares_free_string(bytes);
    return query;
}

std::optional<DnsAnswer> readDnsReply(Bytes reply, Bytes query)
{
    if (!answers(reply, query))
        return {};
    // That a name does not exist is an answer, and final; any other error code sends us to the
    // next server.
    if (const int result = read16(reply, flagsOffset) & resultBits; result != ns_r_noerror)
        return DnsAnswer{.serverFailed = result != ns_r_nxdomain};

    ares_addrttl record{};
    // Room for one record: we use only the first address. If there is none, the record stays zero.
    int count = 1;
    const int status =
        ares_parse_a_reply(reply.data(), static_cast<int>(reply.size()), nullptr, &record, &count);
    if (status != ARES_SUCCESS && status != ARES_ENODATA)
        return {};
    return DnsAnswer{.address = ntohl(record.ipaddr.s_addr)};
}

Address lookUpOverPackets(const std::string& name, int seconds)
{
    const Instant deadline = secondsFromNow(seconds);
    for (const std::string& candidate : namesToTry(name)) {
        // An empty optional also differs from 0, so a time-out or an abort stops here and returns
        // 0 instead of trying the next name.
        if (const std::optional<Address> address = askServers(candidate, deadline); address != Address{0})
            return address.value_or(0);
    }
    return 0;
}

} // namespace stack
