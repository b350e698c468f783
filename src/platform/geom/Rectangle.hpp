#pragma once

#include "platform/geom/Point.hpp"

namespace platform::geom {

// An axis-aligned box: (x, y) is the top-left corner. A box with no area is
// empty; unions ignore empty boxes so that bounds can be grown from nothing.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }

    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    // Half-open: the left and top edges are inside, the right and bottom ones not.
    bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }

    // The overlap of both boxes; an empty box (0, 0, 0, 0) when they do not overlap.
    Rectangle intersection(const Rectangle& other) const;
    bool intersects(const Rectangle& other) const { return !intersection(other).isEmpty(); }
    // The smallest box holding both; an empty operand is ignored.
    Rectangle unionWith(const Rectangle& other) const;
    // Grows a box by another even when one of them has no area (a vertical line
    // still widens bounds); `hasValue` says whether `this` holds anything yet.
    static Rectangle extend(const Rectangle& box, bool hasValue, const Rectangle& other);

    bool operator==(const Rectangle&) const = default;
};

}  // namespace platform::geom
