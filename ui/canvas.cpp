/*
 * Maps drawing from a view's own coordinates to a surface and drops what lies outside the clip;
 * part() adds origins and narrows the clip, so an inner canvas never reaches beyond its outer one.
 */
#include "ui/canvas.h"

Canvas Canvas::part(const TRect& bounds) const
{
    Canvas inner = *this;
    inner.origin = origin + bounds.a;
    inner.clip = clip.intersected(bounds.moved(origin));
    return inner;
}

void Canvas::write(TPoint at, std::span<const Cell> cells) const
{
    const TPoint start = origin + at;
    const TRect shown = clip.intersected({start, start + TPoint{static_cast<int>(cells.size()), 1}});
    // With start.x 3 and a clip from column 5, copying begins at cells[2].
    if (!shown.isEmpty())
        std::copy_n(&cells[shown.a.x - start.x], shown.width(), &surface->row(start.y)[shown.a.x]);
}

void Canvas::recolor(const TRect& area, uint8_t attribute) const
{
    const TRect shown = clip.intersected(area.moved(origin));
    if (shown.isEmpty())
        return;
    for (int y = shown.a.y; y < shown.b.y; ++y)
        for (Cell& cell : surface->row(y).subspan(shown.a.x, shown.width()))
            cell.attribute = attribute;
}
