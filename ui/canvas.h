/// Where a view's drawing lands: its part of the screen, or of its window's buffer. Views never see this;
/// they use their write functions.
#pragma once

#include "platform/terminal.h"
#include "ui/geometry.h"

class Surface {
public:
    /// A row that is about to be changed.
    virtual std::span<Cell> row(int y) = 0;

protected:
    ~Surface() = default;
};

class Canvas {
public:
    Canvas(Surface& target, TPoint size) : surface(&target), clip({}, size) {}

    /// The canvas of a rectangle of this one.
    Canvas part(const TRect& bounds) const;

    void write(TPoint at, std::span<const Cell> cells) const;
    void recolor(const TRect& area, uint8_t attribute) const;

private:
    Surface* surface;
    TPoint origin;
    TRect clip;
};
