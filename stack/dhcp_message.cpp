/*
 * Writes the one request that serves both protocols, and reads replies into a DhcpReply. A request
 * is the fixed BOOTP fields, the cookie and then options, each a code, a length and a value.
 * Reading goes the other way: the reply must first match the transaction, then its options fill in
 * the fields, and last the granted address is judged. Fields that no option sets keep their
 * defaults.
 */
#include "stack/dhcp_message.h"

#include "base/text.h"
#include "stack/config.h"

#include <algorithm>

namespace stack {
namespace {

constexpr uint8_t bootRequest = 1;
constexpr uint8_t bootReply = 2;
constexpr uint8_t hardwareEthernet = 1;
constexpr uint8_t pleaseBroadcast = 0x80;
constexpr uint32_t magicCookie = 0x63825363;

constexpr size_t idOffset = 4;
constexpr size_t flagsOffset = 10;
constexpr size_t yourAddressOffset = 16;
constexpr size_t clientOffset = 28;
constexpr size_t cookieOffset = 236;
constexpr size_t optionsOffset = 240;
constexpr size_t requestSize = 300;

/// An option's code and the length of its value.
constexpr size_t optionHeadLength = 2;

enum Option : uint8_t {
    Pad = 0,
    Netmask = 1,
    Routers = 3,
    NameServers = 6,
    HostName = 12,
    DomainName = 15,
    RequestedAddress = 50,
    LeaseTime = 51,
    MessageType = 53,
    ServerId = 54,
    WantedOptions = 55,
    End = 255,
};

void appendOption(std::vector<uint8_t>& message, Option option, std::initializer_list<uint8_t> value)
{
    message.push_back(option);
    message.push_back(static_cast<uint8_t>(value.size()));
    message.insert(message.end(), value);
}

void appendAddress(std::vector<uint8_t>& message, Option option, Address address)
{
    // Four zeroes reserve the place, then the address is written over them in network order.
    appendOption(message, option, {0, 0, 0, 0});
    write32(message, message.size() - sizeof address, address);
}

uint32_t firstNumber(Bytes value)
{
    // A value that is too short counts as not told. A longer one gives its first number, so of two
    // routers we take the first.
    return value.size() >= sizeof(uint32_t) ? read32(value, 0) : 0;
}

/// Empty unless it is a plain name, because our names go into mail and FTP commands.
std::string nameIn(Bytes value)
{
    // Some servers count a closing zero byte in the length, so the name ends at the first one. A
    // single other character outside the plain set discards the whole name.
    const std::string name(value.begin(), std::find(value.begin(), value.end(), 0));
    const auto isPlain = [](char c) { return isAlphanumeric(c) || c == '-' || c == '.' || c == '_'; };
    return std::all_of(name.begin(), name.end(), isPlain) ? name : "";
}

void takeOption(DhcpReply& reply, uint8_t option, Bytes value)
{
    switch (option) {
    case MessageType:
        reply.type = static_cast<DhcpType>(value.empty() ? 0 : value[0]);
        break;
    case ServerId:
        reply.server = firstNumber(value);
        break;
    case Netmask:
        reply.netmask = firstNumber(value);
        break;
    case Routers:
        reply.gateway = firstNumber(value);
        break;
    case NameServers:
        // Steps through whole addresses only: a value of 10 bytes gives two, and the last 2 bytes
        // are ignored.
        for (; value.size() >= sizeof(Address); value = value.subspan(sizeof(Address)))
            _add_server(reply.nameServers, maxServers, firstNumber(value));
        break;
    case HostName:
        reply.hostName = nameIn(value);
        break;
    case DomainName:
        reply.domain = nameIn(value);
        break;
    case LeaseTime:
        reply.leaseSeconds = firstNumber(value);
        break;
    }
}

/// False when an option runs past the end.
bool takeOptions(DhcpReply& reply, Bytes options)
{
    // Options that stop exactly at the end of the message are accepted without an End.
    while (!options.empty() && options[0] != End) {
        // Pad is a lone byte without a length, so it must be handled before the length is read.
        if (options[0] == Pad) {
            options = options.subspan(1);
            continue;
        }
        // The first test makes sure that there is a length byte, and that the subtraction cannot
        // wrap. With 4 bytes left and a stated length of 4, only 2 remain for the value, and the
        // message is refused.
        if (options.size() < optionHeadLength || options.size() - optionHeadLength < options[1])
            return false;
        const Bytes value = options.subspan(optionHeadLength, options[1]);
        takeOption(reply, options[0], value);
        options = options.subspan(optionHeadLength + value.size());
    }
    return true;
}

bool isHostAddress(Address address)
{
    // The shift leaves the first byte, so 0.x.x.x and 127.x.x.x are refused here, and multicast
    // and everything above it, broadcast included, by the macros.
    const Address network = address >> IN_CLASSA_NSHIFT;
    return network != 0 && network != IN_LOOPBACKNET && !IN_MULTICAST(address) && !IN_BADCLASS(address);
}

} // namespace

std::vector<uint8_t> makeDhcpRequest(const DhcpTransaction& transaction, const DhcpReply* offer)
{
    std::vector<uint8_t> message{bootRequest, hardwareEthernet, sizeof(EthernetAddress)};
    // Fills the other fixed fields with zeroes, our own address among them, as we have none yet.
    message.resize(optionsOffset);
    write32(message, idOffset, transaction.id);
    message[flagsOffset] = pleaseBroadcast;
    std::copy(transaction.client.begin(), transaction.client.end(), message.begin() + clientOffset);
    write32(message, cookieOffset, magicCookie);

    appendOption(message, MessageType,
                 {static_cast<uint8_t>(offer ? DhcpType::Request : DhcpType::Discover)});
    if (offer) {
        appendAddress(message, RequestedAddress, offer->address);
        appendAddress(message, ServerId, offer->server);
    }
    appendOption(message, WantedOptions, {Netmask, Routers, NameServers, HostName, DomainName});
    message.push_back(End);
    // This only pads: with an offer the message has 240 + 3 + 6 + 6 + 7 + 1 = 263 bytes. A new
    // option must leave the sum within the size, or the end would be cut off.
    message.resize(requestSize);
    return message;
}

std::optional<DhcpReply> readDhcpReply(Bytes message, const DhcpTransaction& transaction)
{
    // The length test comes first, because the reads after it reach up to the cookie.
    if (message.size() < optionsOffset || message[0] != bootReply ||
        read32(message, idOffset) != transaction.id ||
        !std::equal(transaction.client.begin(), transaction.client.end(), message.begin() + clientOffset))
        return {};
    DhcpReply reply;
    reply.address = read32(message, yourAddressOffset);
    // Without the cookie it is a plain BOOTP reply: the rest is not read as options, and the type
    // stays BootpReply.
    if (read32(message, cookieOffset) == magicCookie && !takeOptions(reply, message.subspan(optionsOffset)))
        return {};
    // A Nak grants nothing, so its address is not looked at.
    if (reply.type != DhcpType::Nak && !isHostAddress(reply.address))
        return {};
    return reply;
}

} // namespace stack
