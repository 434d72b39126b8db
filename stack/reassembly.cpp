#include "stack/reassembly.h"

#include "platform/clock.h"
#include "stack/ip.h"

#include <lwip/ip4_frag.h>
#include <optional>
#include <vector>

namespace stack {
namespace {

/// When the latest fragment that may still be waiting expires.
std::optional<Instant> expiry;

/// lwIP holds ten fragments at most, which bounds this.
std::vector<uint8_t> completed;

} // namespace

Bytes fragment(Bytes frame, size_t linkHeaderLength)
{
    // A packet whose only flag is the reserved one is no part of anything.
    const Bytes packet = soundPacket(frame.subspan(linkHeaderLength));
    if (packet.empty() || (read16(packet, offsetof(ip_hdr, _offset)) & (IP_MF | IP_OFFMASK)) == 0)
        return {};
    Pbuf copy = copyToPbuf(packet);
    if (!copy)
        return {};

    expiry = now() + std::chrono::seconds(IP_REASS_MAXAGE);
    const Pbuf whole(ip4_reass(copy.release()));
    if (!whole)
        return {};
    completed.assign(frame.begin(), frame.begin() + linkHeaderLength);
    completed.resize(linkHeaderLength + whole->tot_len);
    pbuf_copy_partial(whole.get(), completed.data() + linkHeaderLength, whole->tot_len, 0);
    return completed;
}

void timeout_frags()
{
    if (expiry && now() > *expiry)
        dropFragments();
}

void dropFragments()
{
    expiry.reset();
    for (int age = 0; age <= IP_REASS_MAXAGE; ++age)
        ip_reass_tmr();
}

} // namespace stack
