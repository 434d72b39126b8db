/*
 * Tidies the regions of a document once formatting is over, then answers questions about places in
 * it. finish() packs the kept regions to the front of the same array and gives them a running
 * maximum of the ends, which firstAt() searches; firstWithin() begins its search by the starts.
 * Both count on a finished list in the order of its starts.
 */
#include "render/window/region.h"

#include "render/window/form.h"

void RegionList::finish(Offset endOfText)
{
    const auto isSound = [&](const TRegion& region) {
        return region.start > 0 && region.start <= region.end && region.start < endOfText;
    };
    // A document that had regions keeps one, so that it has a current region.
    const bool keepFirst = std::none_of(regions.begin(), regions.end(), isSound);

    size_t kept = 0;
    Offset reach = 0;
    for (TRegion region : regions) {
        if (isSound(region) || (keepFirst && kept == 0)) {
            region.reach = reach = std::max(reach, region.end);
            regions[kept] = region;
            // The region may have moved to a lower index, so its control must point at the new
            // place.
            if (region.control)
                region.control->region = &regions[kept];
            ++kept;
        } else if (region.control) {
            region.control->switchOff();
        }
    }
    while (regions.size() > kept)
        regions.pop_back();
}

int RegionList::firstAt(Offset offset) const
{
    // Nested regions do not end in order: 10 to 50 and 20 to 30 both reach 50, so offset 40 finds
    // the first.
    const auto found = std::partition_point(regions.begin(), regions.end(),
                                            [&](const TRegion& region) { return region.reach <= offset; });
    return found != regions.end() && found->contains(offset) ? static_cast<int>(found - regions.begin())
                                                             : noRegion;
}

int RegionList::firstWithin(Offset start, Offset end) const
{
    auto at = std::partition_point(regions.begin(), regions.end(),
                                   [&](const TRegion& region) { return region.start < start; });
    for (; at != regions.end() && at->start <= end; ++at)
        if (at->end <= end)
            return static_cast<int>(at - regions.begin());
    return noRegion;
}

int RegionList::firstTagged(std::string_view tag) const
{
    for (int index = 0; index < count(); ++index)
        if (const HTChildAnchor* anchor = regions[index].anchor; anchor && anchor->tag.view() == tag)
            return index;
    return noRegion;
}
