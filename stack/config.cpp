#include "stack/config.h"

#include "base/messages.h"
#include "base/settings.h"
#include "base/text.h"
#include "platform/files.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace stack {
namespace {

constexpr const char* configName = "QUORVEL.CFG";
constexpr const char* fallbackName = "TCP.CFG";

constexpr size_t readSize = 4096;
constexpr size_t longestField = 1023;
constexpr size_t longestDomainList = 79;
constexpr size_t longestHostName = 50;
constexpr size_t maxGateways = 12;
constexpr int16_t smallestMss = 128;
constexpr int16_t largestMss = 8960;

/// In all, not just in depth: files that each name the next many times would multiply without end.
constexpr int maxIncludes = 64;

int includeCount = 0;
std::vector<std::string> filesBeingRead;

int16_t number(std::string_view text)
{
    using Limits = std::numeric_limits<int16_t>;
    return static_cast<int16_t>(std::clamp<int64_t>(leadingNumber(text), Limits::min(), Limits::max()));
}

void setPositive(int16_t& setting, std::string_view text)
{
    if (number(text) > 0)
        setting = number(text);
}

void setOwnAddress(std::string_view value)
{
    switch (toUpper(value.front())) {
    case 'B':
        config.discovery = Discovery::Bootp;
        break;
    case 'D':
        config.discovery = Discovery::Dhcp;
        break;
    case 'E':
        config.discovery = Discovery::ExtendedDhcp;
        break;
    default:
        my_ip_addr = resolve(value);
    }
}

/// The mask of a network that is given without one ends where its zero bytes begin.
Address impliedMask(Address subnet)
{
    constexpr Address firstByte = 0xFF000000;
    Address mask = 0;
    while ((subnet & mask) != subnet)
        mask = mask >> 8 | firstByte;
    return mask;
}

void addGateway(std::string_view value)
{
    const Address gateway = resolve(takeField(value, ','));
    const Address subnet = inet_addr(takeField(value, ','));
    _arp_add_gateway(gateway, subnet, value.empty() ? impliedMask(subnet) : inet_addr(value));
}

/// Reads six pairs of hexadecimal digits, and gives the text behind the comma that follows them.
std::optional<std::string_view> cfg_ethaddr(std::string_view text, EthernetAddress& address)
{
    std::string digits(beforeFirst(text, ','));
    std::erase(digits, ':');
    if (digits.size() < 2 * address.size() || !std::all_of(digits.begin(), digits.end(), isHexDigit))
        return {};
    for (size_t i = 0; i < address.size(); ++i)
        std::from_chars(digits.data() + 2 * i, digits.data() + 2 * i + 2, address[i], 16);
    return afterFirst(text, ',');
}

void setAddressOfInterface(std::string_view value)
{
    EthernetAddress hardware{};
    if (const auto address = cfg_ethaddr(value, hardware); address && hardware == ownEthernetAddress)
        my_ip_addr = inet_addr(*address);
}

void setMss(std::string_view value)
{
    if (number(value) > 0) {
        MSS = std::clamp(number(value), smallestMss, largestMss);
        config.hasMss = true;
    }
}

void print(std::string_view value)
{
    outs(std::string(value).c_str());
    outs("\n");
}

void complain(const char* text, const std::string& name)
{
    outs(text);
    outs(name.c_str());
    outs("'\n");
}

void include(std::string_view value)
{
    const bool silent = value.front() == '?';
    const std::string name(value.substr(silent ? 1 : 0));
    if (!File::openForReading(name)) {
        if (!silent)
            complain("Unable to open '", name);
    } else if (++includeCount > maxIncludes ||
               std::count(filesBeingRead.begin(), filesBeingRead.end(), absolutePath(name)) > 0) {
        complain("Nested too deeply to include '", name);
    } else {
        tcp_config(name);
    }
}

struct Key {
    std::string_view name;
    void (*take)(std::string_view value);
};

constexpr Key keys[] = {
    {"MY_IP", setOwnAddress},
    {"IP", setOwnAddress},
    {"NETMASK", [](auto value) { config.netmask = resolve(value); }},
    {"GATEWAY", addGateway},
    {"NAMESERVER", [](auto value) { _add_server(config.nameServers, maxServers, resolve(value)); }},
    {"COOKIE", [](auto value) { _add_server(config.cookieServers, maxServers, resolve(value)); }},
    {"DOMAINSLIST", [](auto value) { config.domainList = value.substr(0, longestDomainList); }},
    {"HOSTNAME", [](auto value) { config.hostName = value.substr(0, longestHostName); }},
    {"SOCKDELAY", [](auto value) { setPositive(SOCKDELAY, value); }},
    {"ETHIP", setAddressOfInterface},
    {"MSS", setMss},
    {"BOOTP", [](auto value) { config.bootpServer = resolve(value); }},
    {"BOOTPTO", [](auto value) { setPositive(config.bootpTimeout, value); }},
    {"DOMAINTO", [](auto value) { config.domainTimeout = number(value); }},
    {"INACTIVE", [](auto value) { config.inactiveTimeout = number(value); }},
    {"MULTIHOMES", [](auto value) { config.multihomes = number(value); }},
    {"DATATIMEOUT", [](auto value) { setPositive(config.dataTimeout, value); }},
    {"PRINT", print},
    {"INCLUDE", include},
};

/// Collects name=value entries from the characters of one file. An entry counts only at its line end.
class EntryReader {
public:
    void take(char c)
    {
        if (c == '\r' || c == '\n') {
            endEntry();
        } else if (c == '"') {
            quoting = !quoting;
        } else if (quoting) {
            store(c);
        } else if (c == '#' || c == ';') {
            state = State::Comment;
        } else if (c == '=') {
            if (state == State::Name)
                state = State::Value;
        } else if (c != ' ' && c != '\t') {
            store(c);
        }
    }

private:
    enum class State { Name, Value, Comment };

    void store(char c)
    {
        std::string& field = state == State::Name ? name : value;
        if (state != State::Comment && field.size() < longestField)
            field += c;
    }

    void endEntry()
    {
        for (const Key& key : keys) {
            if (!value.empty() && equalsIgnoringCase(name, key.name))
                key.take(value);
        }
        *this = {};
    }

    std::string name;
    std::string value;
    State state = State::Name;
    bool quoting = false;
};

/// The next characters of a file; none at its end, or after an error.
std::span<const char> cfg_read(File& file, std::span<char> buffer)
{
    return buffer.first(static_cast<size_t>(std::max(file.read(buffer), 0L)));
}

void readFile(File& file)
{
    EntryReader reader;
    std::vector<char> buffer(readSize);
    for (auto text = cfg_read(file, buffer); !text.empty(); text = cfg_read(file, buffer)) {
        for (const char c : text)
            reader.take(c);
    }
}

std::vector<std::string> placesToLook(const std::optional<std::string>& path)
{
    if (path)
        return {*path, configName, fallbackName};
    const std::string directory = (progdir ? *progdir : shippedDirectory()) + '/';
    return {directory + configName, configName, fallbackName, directory + fallbackName};
}

} // namespace

int tcp_config(const std::optional<std::string>& path)
{
    if (filesBeingRead.empty())
        includeCount = 0;
    for (const std::string& place : placesToLook(path)) {
        if (File file = File::openForReading(place)) {
            filesBeingRead.push_back(absolutePath(place));
            readFile(file);
            filesBeingRead.pop_back();
            return 0;
        }
    }
    outs("Config file not found\n");
    return -1;
}

void _add_server(std::vector<Address>& list, size_t maximum, Address address)
{
    if (address != 0 && list.size() < maximum && std::count(list.begin(), list.end(), address) == 0)
        list.push_back(address);
}

void _arp_add_gateway(Address gateway, Address subnet, Address mask)
{
    if (gateway != 0 && config.gateways.size() < maxGateways)
        config.gateways.push_back({gateway, subnet & mask, mask});
}

std::vector<std::string> searchDomains()
{
    std::string list = config.domainList;
    std::replace_if(list.begin(), list.end(), isBlank, ',');
    std::vector<std::string> domains;
    for (std::string_view rest = list; !rest.empty();) {
        if (const std::string_view domain = takeField(rest, ','); !domain.empty())
            domains.emplace_back(domain);
    }
    return domains;
}

} // namespace stack
