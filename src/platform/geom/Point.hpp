#pragma once

namespace platform::geom {

// A position or offset in design units. Values stay unrounded until pixels
// are produced, so fractional layouts add up exactly.
struct Point {
    double x = 0;
    double y = 0;

    Point add(const Point& other) const { return {x + other.x, y + other.y}; }
    Point subtract(const Point& other) const { return {x - other.x, y - other.y}; }
    double length() const;
    static double distance(const Point& a, const Point& b);

    bool operator==(const Point&) const = default;
};

}  // namespace platform::geom
