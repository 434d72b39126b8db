// Every allocation here may free a cached document, and with it any anchor that is not held. So each
// operation holds what it works on, allocates first, and changes the graph afterwards.

#include "WWW/anchor.h"

#include "WWW/anchor_table.h"
#include "WWW/hooks.h"
#include "WWW/parse.h"
#include "base/text.h"

namespace {

bool isParent(const HTAnchor* anchor)
{
    return anchor->parent == anchor;
}

/// Gathers the anchors that lose their last user, and frees them when it ends. Freeing one may add others;
/// a loop takes them, where recursion would follow a long chain of links off the stack.
class Sweep {
public:
    Sweep() = default;
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;
    ~Sweep()
    {
        while (unused)
            destroy(std::exchange(unused, unused->next));
    }

    void release(HTAnchor* anchor)
    {
        if (--anchor->users > 0 || (isParent(anchor) && anchor->parent->document))
            return;
        HTAnchor_unhash(anchor);
        anchor->next = std::exchange(unused, anchor);
    }

    void HTAnchor_deleteLinks(HTAnchor* anchor)
    {
        if (HTAnchor* destination = std::exchange(anchor->mainLink, {}).destination)
            release(destination);
        while (const std::optional<HTLink> link = HTList_removeLastObject(anchor->links))
            release(link->destination);
    }

private:
    void destroy(HTAnchor* anchor)
    {
        HTAnchor_deleteLinks(anchor);
        if (isParent(anchor)) {
            delete anchor->parent;
            return;
        }
        auto* child = static_cast<HTChildAnchor*>(anchor);
        (child->newer ? child->newer->older : child->parent->children) = child->older;
        if (child->older)
            child->older->newer = child->newer;
        release(child->parent);
        delete child;
    }

    HTAnchor* unused = nullptr;
};

ParentRef findParent(std::string_view address)
{
    if (HTParentAnchor* known = findListedParent(address))
        return ParentRef(known);
    ParentRef anchor = HTAnchor_newUnlisted(address);
    HTAnchor_hash(anchor.get());
    return anchor;
}

ChildRef newUnlistedChild(HTParentAnchor* parent, std::string_view tag)
{
    HTAnchor_hold(parent);
    auto* child = new HTChildAnchor;
    if (!tag.empty())
        child->tag = HeapString(tag);
    child->parent = parent;
    child->older = std::exchange(parent->children, child);
    if (child->older)
        child->older->newer = child;
    return ChildRef(child);
}

/// For an address that has been through the parser.
AnchorRef<HTAnchor> findResolved(std::string_view address)
{
    if (address.empty() || address.size() > maxAddressLength)
        return {};
    const std::string_view tag = AddressParts(address).anchor.value_or("");
    if (tag.empty())
        return AnchorRef<HTAnchor>(findParent(address).get());
    return AnchorRef<HTAnchor>(HTAnchor_findChild(findParent(beforeFirst(address, '#')).get(), tag).get());
}

std::string_view currentAddressOf(const HTParentAnchor* anchor)
{
    return anchor->currentAddress ? anchor->currentAddress : anchor->address;
}

std::string withTag(std::string_view address, const HTAnchor* anchor)
{
    const AnchorRef<HTAnchor> held(const_cast<HTAnchor*>(anchor));
    const std::string_view tag =
        isParent(anchor) ? "" : static_cast<const HTChildAnchor*>(anchor)->tag.view();
    // A tag that would make the address too long to be parsed is left out.
    if (tag.empty() || address.size() + tag.size() >= maxAddressLength)
        return std::string(address);
    return joined({address, "#", tag});
}

} // namespace

void HTAnchor_hold(HTAnchor* anchor)
{
    ++anchor->users;
}

void HTAnchor_release(HTAnchor* anchor)
{
    Sweep().release(anchor);
}

AnchorRef<HTAnchor> HTAnchor_findAddress(std::string_view address)
{
    if (address.size() > maxAddressLength)
        return {};
    if (AddressParts(address).anchor.value_or("").empty())
        return AnchorRef<HTAnchor>(findParent(address).get());
    return findResolved(ParsedAddress(address, "", Parse::All).text());
}

ParentRef HTAnchor_newUnlisted(std::string_view address)
{
    auto* anchor = new HTParentAnchor;
    anchor->parent = anchor;
    anchor->address = HeapString(address);
    return ParentRef(anchor);
}

ChildRef HTAnchor_findChild(HTParentAnchor* parent, std::string_view tag)
{
    if (!parent)
        return {};
    if (tag.empty())
        return newUnlistedChild(parent, tag);
    if (HTChildAnchor* known = findListedChild(parent, tag))
        return ChildRef(known);
    ChildRef child = newUnlistedChild(parent, tag);
    HTAnchor_hash(child.get());
    return child;
}

ChildRef HTAnchor_findChildAndLink(HTParentAnchor* parent, std::string_view tag, std::string_view href,
                                   const HTAtom* type)
{
    if (!parent || href.empty())
        return HTAnchor_findChild(parent, tag);
    // Links to the name lead to the listed child, and find this place by that child's spelling.
    const ChildRef namesake(tag.empty() ? nullptr : findListedChild(parent, tag));
    ChildRef child = newUnlistedChild(parent, namesake ? namesake->tag.view() : tag);
    const ParsedAddress resolved(href, currentAddressOf(parent), Parse::All);
    HTAnchor_link(child.get(), findResolved(resolved.text()).get(), type);
    return child;
}

bool HTAnchor_link(HTAnchor* source, HTAnchor* destination, const HTAtom* type)
{
    if (!source || !destination)
        return false;
    HTAnchor_hold(destination);
    if (source->mainLink.destination) {
        const AnchorRef<HTAnchor> held(source);
        HTList_addObject(source->links, {destination, type});
    } else {
        source->mainLink = {destination, type};
    }
    return true;
}

HTAnchor* HTAnchor_followMainLink(const HTAnchor* anchor)
{
    return anchor ? anchor->mainLink.destination : nullptr;
}

HTParentAnchor* HTAnchor_parent(const HTAnchor* anchor)
{
    return anchor ? anchor->parent : nullptr;
}

void HTAnchor_setDocument(HTParentAnchor* anchor, HText* document)
{
    if (anchor)
        anchor->document = document;
}

HText* HTAnchor_document(const HTParentAnchor* anchor)
{
    return anchor ? anchor->document : nullptr;
}

std::string HTAnchor_address(const HTAnchor* anchor)
{
    return anchor ? withTag(anchor->parent->address, anchor) : std::string();
}

std::string HTAnchor_currentAddress(const HTAnchor* anchor)
{
    return anchor ? withTag(currentAddressOf(anchor->parent), anchor) : std::string();
}

void HTAnchor_setAddress(HTAnchor* anchor, std::string_view address, bool replace)
{
    const ParentRef parent(HTAnchor_parent(anchor));
    if (!parent)
        return;
    if (address == parent->address.view()) {
        parent->currentAddress = HeapString();
    } else if (replace) {
        parent->address = HeapString(address);
        parent->currentAddress = HeapString();
        HTAnchor_unhash(parent.get());
        HText_setStale(parent->document);
    } else {
        parent->currentAddress = HeapString(address);
    }
}

void HTAnchor_setIndex(HTParentAnchor* anchor, std::string_view action)
{
    if (const ParentRef held{anchor})
        held->indexAction = HeapString(action);
}

bool HTAnchor_isIndex(const HTParentAnchor* anchor)
{
    return anchor && anchor->indexAction;
}

const char* HTAnchor_title(const HTParentAnchor* anchor)
{
    return anchor && anchor->title ? anchor->title.c_str() : nullptr;
}

void HTAnchor_setTitle(HTParentAnchor* anchor, std::string_view title)
{
    if (const ParentRef held{anchor})
        held->title = HeapString(title);
}

bool HTAnchor_delete(HTParentAnchor* anchor)
{
    if (!anchor || anchor->document)
        return false;
    const ParentRef held(anchor);
    {
        Sweep sweep;
        sweep.HTAnchor_deleteLinks(anchor);
        for (HTChildAnchor* child = anchor->children; child; child = child->older)
            sweep.HTAnchor_deleteLinks(child);
    }
    return anchor->users == 1;
}
