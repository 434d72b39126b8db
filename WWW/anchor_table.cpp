#include "WWW/anchor_table.h"

#include "WWW/parse.h"
#include "base/text.h"

#include <functional>

namespace {

constexpr size_t maxAccessLength = 6;
constexpr size_t hashMultiplier = 0x100000001B3;

/// A page links to far more places than documents; apart, the places do not lengthen the search for those.
std::array<HTAnchor*, 8147> HTAnchorTable{};
std::array<HTAnchor*, 8147> childTable{};

/// An address, cut where the rule for its case changes.
struct CaseSpans {
    explicit CaseSpans(std::string_view address);

    std::string_view access; ///< Any case.
    std::string_view user;   ///< Exact.
    std::string_view host;   ///< Any case.
    std::string_view path;   ///< Exact.
};

CaseSpans::CaseSpans(std::string_view address) : access(address)
{
    const size_t colon = address.find(':');
    if (colon == 0 || colon > maxAccessLength || isDriveAddress(AddressParts(address)))
        return;

    const bool hasHost = address.substr(colon + 1).starts_with("//");
    access = address.substr(0, colon + (hasHost ? std::string_view("://").size() : 1));
    const std::string_view rest = address.substr(access.size());
    const std::string_view userAndHost = hasHost ? beforeFirst(beforeFirst(rest, '/'), '?') : rest;
    host = hasHost ? afterLast(userAndHost, '@') : afterFirst(userAndHost, '@');
    user = userAndHost.substr(0, userAndHost.size() - host.size());
    path = rest.substr(userAndHost.size());
}

size_t withAnyCase(size_t hash, std::string_view text)
{
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(toLower(c))) * hashMultiplier;
    return hash;
}

uint32_t folded(size_t hash)
{
    return static_cast<uint32_t>(hash ^ (static_cast<uint64_t>(hash) >> 32));
}

uint32_t hashOf(std::string_view address)
{
    const CaseSpans spans(address);
    const std::hash<std::string_view> exact;
    const size_t hash = exact(spans.path) * hashMultiplier + exact(spans.user);
    return folded(withAnyCase(withAnyCase(hash, spans.access), spans.host));
}

uint32_t hashOf(const HTParentAnchor* parent, std::string_view tag)
{
    return folded(withAnyCase(std::hash<const void*>()(parent) * hashMultiplier, tag));
}

HTAnchor*& parentBucket(uint32_t hash)
{
    return HTAnchorTable[hash % HTAnchorTable.size()];
}

HTAnchor*& childBucket(uint32_t hash)
{
    return childTable[hash % childTable.size()];
}

HTAnchor*& bucketOf(const HTAnchor* anchor)
{
    return anchor->parent == anchor ? parentBucket(anchor->hash) : childBucket(anchor->hash);
}

void list(HTAnchor* anchor, uint32_t hash)
{
    anchor->hash = hash;
    anchor->listed = true;
    anchor->next = std::exchange(bucketOf(anchor), anchor);
}

} // namespace

bool HTAnchor_sameAddress(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    const CaseSpans first(a);
    const CaseSpans second(b);
    return first.user == second.user && first.path == second.path && equalsIgnoringCase(a, b);
}

HTParentAnchor* findListedParent(std::string_view address)
{
    const uint32_t hash = hashOf(address);
    for (HTAnchor* anchor = parentBucket(hash); anchor; anchor = anchor->next) {
        if (anchor->hash == hash && HTAnchor_sameAddress(anchor->parent->address, address))
            return anchor->parent;
    }
    return nullptr;
}

HTChildAnchor* findListedChild(const HTParentAnchor* parent, std::string_view tag)
{
    const uint32_t hash = hashOf(parent, tag);
    for (HTAnchor* anchor = childBucket(hash); anchor; anchor = anchor->next) {
        if (anchor->hash != hash || anchor->parent != parent)
            continue;
        if (auto* child = static_cast<HTChildAnchor*>(anchor); equalsIgnoringCase(child->tag, tag))
            return child;
    }
    return nullptr;
}

void HTAnchor_hash(HTParentAnchor* anchor)
{
    list(anchor, hashOf(anchor->address));
}

void HTAnchor_hash(HTChildAnchor* anchor)
{
    list(anchor, hashOf(anchor->parent, anchor->tag));
}

void HTAnchor_unhash(HTAnchor* anchor)
{
    if (!anchor->listed)
        return;
    HTAnchor** place = &bucketOf(anchor);
    while (*place != anchor)
        place = &(*place)->next;
    *place = anchor->next;
    anchor->listed = false;
}
