/// Points and rectangles, counted in cells.
#pragma once

#include <algorithm>

struct TPoint {
    int x = 0;
    int y = 0;

    TPoint operator+(TPoint other) const { return {x + other.x, y + other.y}; }
    TPoint operator-(TPoint other) const { return {x - other.x, y - other.y}; }
    bool operator==(const TPoint&) const = default;
};

/// The top left corner `a` belongs to the rectangle, the bottom right corner `b` does not.
struct TRect {
    TPoint a;
    TPoint b;

    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom) : a{left, top}, b{right, bottom} {}
    constexpr TRect(TPoint topLeft, TPoint bottomRight) : a(topLeft), b(bottomRight) {}

    int width() const { return b.x - a.x; }
    int height() const { return b.y - a.y; }
    TPoint size() const { return b - a; }
    bool isEmpty() const { return width() <= 0 || height() <= 0; }
    bool contains(TPoint p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }

    [[nodiscard]] TRect moved(TPoint by) const { return {a + by, b + by}; }
    /// Larger by that much on every side; negative numbers shrink it.
    [[nodiscard]] TRect grown(int dx, int dy) const { return {a.x - dx, a.y - dy, b.x + dx, b.y + dy}; }

    [[nodiscard]] TRect intersected(const TRect& r) const
    {
        return {std::max(a.x, r.a.x), std::max(a.y, r.a.y), std::min(b.x, r.b.x), std::min(b.y, r.b.y)};
    }

    [[nodiscard]] TRect united(const TRect& r) const
    {
        if (isEmpty())
            return r;
        return {std::min(a.x, r.a.x), std::min(a.y, r.a.y), std::max(b.x, r.b.x), std::max(b.y, r.b.y)};
    }

    bool operator==(const TRect&) const = default;
};

/// Like std::clamp, but the range may be empty, and then `low` wins.
constexpr int confine(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}
