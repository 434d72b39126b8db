#include "WWW/anchor_table.h"

#include "WWW/parse.h"
#include "base/text.h"

#include <array>
#include <functional>
#include <span>

namespace {

constexpr size_t maxAccessLength = 6;
constexpr size_t hashMultiplier = 0x100000001B3;

/// Uses more of its buckets as it fills. So the chains stay short, a small page touches little memory, and
/// nothing is ever allocated.
class Table {
public:
    HTAnchor*& bucket(uint32_t hash) { return buckets[hash & (bucketsInUse() - 1)]; }

    void add(HTAnchor* anchor)
    {
        if (++count > bucketsInUse() && bucketsInUse() < buckets.size())
            spread();
        putFirst(anchor);
    }

    void remove(HTAnchor* anchor)
    {
        HTAnchor** place = &bucket(anchor->hash);
        while (*place != anchor)
            place = &(*place)->next;
        *place = anchor->next;
        --count;
    }

private:
    static constexpr std::array<size_t, 3> sizes{512, 4096, 32768};

    size_t bucketsInUse() const { return sizes[stage]; }
    void putFirst(HTAnchor* anchor) { anchor->next = std::exchange(bucket(anchor->hash), anchor); }

    void spread()
    {
        const std::span old(buckets.data(), bucketsInUse());
        ++stage;
        for (HTAnchor*& head : old)
            for (HTAnchor* anchor = std::exchange(head, nullptr); anchor;)
                putFirst(std::exchange(anchor, anchor->next));
    }

    std::array<HTAnchor*, sizes.back()> buckets{};
    size_t count = 0;
    size_t stage = 0;
};

/// A page links to far more places than documents; apart, the places do not lengthen the search for those.
Table HTAnchorTable;
Table childTable;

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

Table& tableOf(const HTAnchor* anchor)
{
    return anchor->parent == anchor ? HTAnchorTable : childTable;
}

void list(HTAnchor* anchor, uint32_t hash)
{
    anchor->hash = hash;
    anchor->listed = true;
    tableOf(anchor).add(anchor);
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
    for (HTAnchor* anchor = HTAnchorTable.bucket(hash); anchor; anchor = anchor->next) {
        if (anchor->hash == hash && HTAnchor_sameAddress(anchor->parent->address, address))
            return anchor->parent;
    }
    return nullptr;
}

HTChildAnchor* findListedChild(const HTParentAnchor* parent, std::string_view tag)
{
    const uint32_t hash = hashOf(parent, tag);
    for (HTAnchor* anchor = childTable.bucket(hash); anchor; anchor = anchor->next) {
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
    tableOf(anchor).remove(anchor);
    anchor->listed = false;
}
