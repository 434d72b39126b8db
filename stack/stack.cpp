/*
 * Chooses the road for the traffic and converts between names, dotted text and addresses.
 * sock_init() sets `currentRoad`, which road() and resolve() then use, while dotted text is parsed
 * here without a road. The own names come from the configuration first and from the host's node
 * name otherwise.
 */
#include "stack/stack.h"

#include "base/scoped_value.h"
#include "base/text.h"
#include "stack/config.h"
#include "stack/road.h"
#include "stack/wait.h"

#include <algorithm>
#include <cstdlib>
#include <sys/utsname.h>

namespace stack {
namespace {

constexpr size_t longestName = 255;
constexpr int lookupDelays = 4; ///< A lookup may take this many times SOCKDELAY, unless DOMAINTO is given.

Road* currentRoad = nullptr;

std::optional<Address> parseDotted(std::string_view text)
{
    // Three dots make exactly four fields for the loop; its test for an empty one then refuses
    // text such as "1.2..4".
    if (std::count(text.begin(), text.end(), '.') != 3)
        return {};
    Address address = 0;
    for (int i = 0; i < 4; ++i) {
        const std::string_view field = takeField(text, '.');
        if (field.empty() || !std::all_of(field.begin(), field.end(), isDigit) || leadingNumber(field) > 255)
            return {};
        address = address << 8 | static_cast<Address>(leadingNumber(field));
    }
    return address;
}

std::string nodeName()
{
    utsname host{};
    uname(&host);
    return host.nodename;
}

} // namespace

Road& road()
{
    // The pointer is null until sock_init() has run, so that must come first.
    return *currentRoad;
}

void sock_init()
{
    const char* device = std::getenv("QUORVEL_PKTDRV");
    currentRoad = device && *device ? &packetRoad(device) : &hostRoad();
    currentRoad->configure(tcp_config() == 0);
}

Address resolve(std::string_view name)
{
    if (const auto address = parseDotted(name))
        return *address;
    if (!currentRoad || net_user_abort || name.empty() || name.size() > longestName || hasControlBytes(name))
        return 0;
    const ScopedValue abortable(net_abortable, true);
    // With the default SOCKDELAY of 30 this allows 4 * 30 = 120 seconds.
    const int seconds = config.domainTimeout > 0 ? config.domainTimeout : lookupDelays * SOCKDELAY;
    return currentRoad->lookUp(std::string(name), seconds);
}

bool isaddr(std::string_view text)
{
    return parseDotted(text).has_value();
}

Address inet_addr(std::string_view text)
{
    return parseDotted(text).value_or(0);
}

std::string inet_ntoa(Address address)
{
    return formatted("%u.%u.%u.%u", address >> 24, address >> 16 & 0xFF, address >> 8 & 0xFF, address & 0xFF);
}

std::string gethostname()
{
    return config.hostName.empty() ? std::string(beforeFirst(nodeName(), '.')) : config.hostName;
}

std::string getdomainname()
{
    const std::vector<std::string> domains = searchDomains();
    return domains.empty() ? std::string(afterFirst(nodeName(), '.')) : domains.front();
}

} // namespace stack
