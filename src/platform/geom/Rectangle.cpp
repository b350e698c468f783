/*
 * Implements box overlap and growth. intersection and unionWith treat boxes with no area as empty;
 * extend widens even by boxes with no area.
 */
#include "platform/geom/Rectangle.hpp"

#include <algorithm>

namespace platform::geom {

Rectangle Rectangle::intersection(const Rectangle& other) const {
    double l = std::max(left(), other.left());
    double t = std::max(top(), other.top());
    double r = std::min(right(), other.right());
    double b = std::min(bottom(), other.bottom());
    // Boxes that only touch also yield the default empty box, because the comparison uses <= and
    // not <.
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
}

Rectangle Rectangle::unionWith(const Rectangle& other) const {
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    return extend(*this, true, other);
}

Rectangle Rectangle::extend(const Rectangle& box, bool hasValue, const Rectangle& other) {
    // With nothing held yet, other is taken as is, even when it has no area. For example,
    // extending (0, 0, 2, 2) by the line (5, 0, 0, 10) gives (0, 0, 5, 10).
    if (!hasValue) return other;
    double l = std::min(box.left(), other.left());
    double t = std::min(box.top(), other.top());
    double r = std::max(box.right(), other.right());
    double b = std::max(box.bottom(), other.bottom());
    return {l, t, r - l, b - t};
}

}  // namespace platform::geom
