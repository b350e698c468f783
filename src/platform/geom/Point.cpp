/*
 * Computes lengths and distances with std::hypot, which avoids overflow in the intermediate
 * squares.
 */
#include "platform/geom/Point.hpp"

#include <cmath>

namespace platform::geom {

double Point::length() const {
    return std::hypot(x, y);
}

double Point::distance(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace platform::geom
