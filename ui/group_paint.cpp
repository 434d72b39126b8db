#include "ui/group.h"
#include "ui/memory.h"

#include <utility>

namespace {

constexpr TPoint shadowOffset{2, 1};

void castShadow(const Canvas& target, const TRect& bounds, uint8_t attribute)
{
    const TRect shadow = bounds.moved(shadowOffset);
    target.recolor({{bounds.b.x, shadow.a.y}, shadow.b}, attribute);
    target.recolor({{shadow.a.x, bounds.b.y}, shadow.b}, attribute);
}

} // namespace

void TGroup::redraw()
{
    drawView();
    for (TView* view : views)
        if (auto* group = dynamic_cast<TGroup*>(view))
            group->redraw();
}

void TGroup::paintChanges(const Canvas& target)
{
    if (stale || staleInside)
        paint(target, false);
}

void TGroup::paint(const Canvas& target, bool overdrawn)
{
    bool all = std::exchange(stale, false);
    staleInside = false;

    if (buffer && buffer->size != size && !buffer->inUse)
        delete buffer;
    if (!buffer && (options & ofBuffered)) {
        TBufListEntry::allocate(buffer, size);
        all = true;
    }
    if (!buffer) {
        paintViews(target, all || overdrawn);
        return;
    }

    // A view may allocate while it draws, and the allocator frees buffers.
    const bool wasInUse = std::exchange(buffer->inUse, true);
    paintViews({*buffer, buffer->size}, all);
    buffer->inUse = wasInUse;
    for (int y = 0; y < buffer->size.y; ++y)
        target.write({0, y}, buffer->row(y));
}

// From back to front: each view that is out of date, and each that lies over one that was painted.
void TGroup::paintViews(const Canvas& target, bool all)
{
    TRect painted;
    for (size_t index = 0; index < views.size(); ++index) {
        TView& view = *views[index];
        const TRect bounds = view.getBounds();
        const bool hasShadow = view.getState(sfShadow);
        const TRect covered = hasShadow ? TRect(bounds.a, bounds.b + shadowOffset) : bounds;
        const bool overdrawn = all || !painted.intersected(covered).isEmpty();
        if (!view.getState(sfVisible) || !(overdrawn || view.stale || view.staleInside))
            continue;
        view.paint(target.part(bounds), overdrawn);
        if (hasShadow)
            castShadow(target, bounds, getColor(ColorRole::Shadow));
        painted = painted.united(covered);
        // A draw() may raise a window. The next pass then paints the new order.
        if (index >= views.size() || views[index] != &view)
            drawView();
    }
}
