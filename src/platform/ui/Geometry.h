/*
 * Gives the toolkit its plain value types for positions, sizes, margins and rectangles. A
 * rectangle is stored as origin plus size, and its edges and centre are worked out from those on
 * each call, so there is no second copy to keep in step. Nothing here normalises or clamps: a
 * width or height may be zero or negative, and callers test that with isEmpty().
 */
#pragma once

namespace quill {

// Geometry in points: device-independent pixels, the unit of every frame and size in the
// toolkit. Plain values, usable on any thread.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double width, double height)
        : origin{x, y}, size{width, height} {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open: the left and top edges belong to the rectangle, the right and bottom ones do not,
    // so a point on the border shared by two adjacent rectangles hits just one. With x 0 and width
    // 10, 0 is inside and 10 is outside.
    bool contains(Point p) const
    {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // The rectangle shrunk by the insets (grown for negative ones).
    Rect inset(const EdgeInsets& e) const
    {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right,
                size.height - e.top - e.bottom};
    }
    // dx applies to both left and right and dy to both top and bottom: a 10 by 10 rectangle at the
    // origin inset by (2, 3) becomes 6 by 4 at (2, 3).
    Rect inset(double dx, double dy) const { return inset(EdgeInsets{dy, dx, dy, dx}); }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace quill
