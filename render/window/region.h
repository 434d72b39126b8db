/// Regions: the spans of the line file that belong to a link or to a form control.
#pragma once

#include "WWW/anchor.h"
#include "render/document/record_file.h"
#include "render/window/line_file.h"

struct TCtrl;

/// The index of no region.
constexpr int noRegion = -1;

/// A region that runs over several lines has their records' headers inside it.
struct TRegion {
    HTChildAnchor* anchor = nullptr; ///< For a selection list, that of the chosen option.
    TCtrl* control = nullptr;
    ControlType type = ControlType::Link;
    Offset start = 0;
    Offset end = 0;   ///< 0 until the region is closed.
    Offset reach = 0; ///< The greatest end of this region and those before it.

    /// Null for a named place that leads nowhere, and for a list without options.
    const HTAnchor* destination() const { return anchor ? HTAnchor_followMainLink(anchor) : nullptr; }
    int length() const { return std::max(end - start, 0); }
    bool contains(Offset offset) const { return start <= offset && offset < end; }
};

/// The regions of a document in the order of their starts. They may nest. Once the list is finished, none of
/// its questions about a place depends on the number of regions.
class RegionList {
public:
    int count() const { return static_cast<int>(regions.size()); }
    bool empty() const { return regions.empty(); }
    TRegion& operator[](int index) { return regions[index]; }
    const TRegion& operator[](int index) const { return regions[index]; }

    TRegion& add(const TRegion& region) { return regions.push_back(region); }

    /// Drops the regions that formatting left unclosed or behind the text, and switches their controls off.
    void finish(Offset endOfText);

    /// The first region that contains the offset, the first that lies wholly in the span, and the first whose
    /// anchor has that tag; noRegion when there is none.
    int firstAt(Offset offset) const;
    int firstWithin(Offset start, Offset end) const;
    int firstTagged(std::string_view tag) const;

private:
    PagedArray<TRegion> regions;
};
