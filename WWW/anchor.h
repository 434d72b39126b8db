/// The anchor graph. A parent anchor stands for a document's address, a child anchor for a place in the
/// document, and a link leads from one anchor to another.
///
/// An anchor lives while something needs it: a document, a link that leads to it, a living child, or an
/// AnchorRef. Any allocation may free a cached document and with it the anchors that only it needed, so a
/// bare pointer is good only while one of those four is certain to last.
#pragma once

#include "WWW/atom.h"
#include "WWW/htstring.h"
#include "WWW/list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

struct HText;
struct HTAnchor;
struct HTChildAnchor;
struct HTParentAnchor;

struct HTLink {
    HTAnchor* destination = nullptr;
    const HTAtom* type = nullptr; ///< For a form, its method.
};

struct HTAnchor {
    HTLink mainLink;
    HTList<HTLink> links;             ///< Those made after the main link.
    HTParentAnchor* parent = nullptr; ///< A parent anchor's is itself.

    // The graph's own bookkeeping.
    HTAnchor* next = nullptr; ///< In its bucket of the table; at the end, among those about to be freed.
    uint32_t hash = 0;
    uint32_t users : 31 = 0; ///< Links to it, children and holds.
    bool listed : 1 = false;
};

struct HTParentAnchor : HTAnchor {
    HTChildAnchor* children = nullptr;
    HText* document = nullptr;
    HeapString address;
    HeapString currentAddress; ///< None while it is the same as the address.
    HeapString title;
    HeapString indexAction; ///< Where a search is sent; none unless the document is an index.
};

struct HTChildAnchor : HTAnchor {
    HeapString tag; ///< None for an anonymous place.
    HTChildAnchor* newer = nullptr;
    HTChildAnchor* older = nullptr;
};

void HTAnchor_hold(HTAnchor* anchor);
/// Ends a hold, and frees the anchor when nothing else needs it. Never allocates.
void HTAnchor_release(HTAnchor* anchor);

/// Keeps an anchor, or none, alive.
template <class Anchor>
class AnchorRef {
public:
    AnchorRef() = default;
    explicit AnchorRef(Anchor* target) : anchor(target)
    {
        if (anchor)
            HTAnchor_hold(anchor);
    }
    AnchorRef(const AnchorRef& other) : AnchorRef(other.anchor) {}
    AnchorRef(AnchorRef&& other) noexcept : anchor(std::exchange(other.anchor, nullptr)) {}
    AnchorRef& operator=(AnchorRef other) noexcept
    {
        std::swap(anchor, other.anchor);
        return *this;
    }
    ~AnchorRef()
    {
        if (anchor)
            HTAnchor_release(anchor);
    }

    explicit operator bool() const { return anchor != nullptr; }
    Anchor* get() const { return anchor; }
    Anchor* operator->() const { return anchor; }

private:
    Anchor* anchor = nullptr;
};

using ParentRef = AnchorRef<HTParentAnchor>;
using ChildRef = AnchorRef<HTChildAnchor>;

/// The parent anchor of an address, or the child when it has a '#' part, made when new; none when the address
/// is too long.
AnchorRef<HTAnchor> HTAnchor_findAddress(std::string_view address);

/// A new anchor that holds the address byte for byte and that no lookup finds: for the result of a POST,
/// and for the address of a form control.
ParentRef HTAnchor_newUnlisted(std::string_view address);

/// The child with that tag, made when new. An empty tag always makes a new, anonymous child.
ChildRef HTAnchor_findChild(HTParentAnchor* parent, std::string_view tag);

/// The child, linked to `href` as resolved against the parent's current address. An empty href makes no link,
/// and neither does one that is too long. A child with an href is always new and no lookup finds it, because
/// one name may lead elsewhere each time that it is met; so places are told by their tags, not their anchors.
ChildRef HTAnchor_findChildAndLink(HTParentAnchor* parent, std::string_view tag, std::string_view href,
                                   const HTAtom* type);

bool HTAnchor_link(HTAnchor* source, HTAnchor* destination, const HTAtom* type);
HTAnchor* HTAnchor_followMainLink(const HTAnchor* anchor);
HTParentAnchor* HTAnchor_parent(const HTAnchor* anchor);

void HTAnchor_setDocument(HTParentAnchor* anchor, HText* document);
HText* HTAnchor_document(const HTParentAnchor* anchor);

/// The document's address, with "#" and the tag for a named child; empty for a null anchor.
std::string HTAnchor_address(const HTAnchor* anchor);
/// Likewise, of the address that relative links are resolved against.
std::string HTAnchor_currentAddress(const HTAnchor* anchor);

/// Changes the current address. With `replace` the address changes too, no lookup finds the anchor any more,
/// and its document is stale.
void HTAnchor_setAddress(HTAnchor* anchor, std::string_view address, bool replace);

void HTAnchor_setIndex(HTParentAnchor* anchor, std::string_view action);
bool HTAnchor_isIndex(const HTParentAnchor* anchor);

/// Null when the document has no title.
const char* HTAnchor_title(const HTParentAnchor* anchor);
void HTAnchor_setTitle(HTParentAnchor* anchor, std::string_view title);

/// For an anchor that has lost its last document: drops the links that lead from it and from its children,
/// and frees it unless something still needs it. Never allocates.
bool HTAnchor_delete(HTParentAnchor* anchor);
