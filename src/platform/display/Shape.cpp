/*
 * Shape passes hit tests and bounds to its Graphics, whose changes call contentChanged through the
 * callback given at construction.
 */
#include "platform/display/Shape.hpp"

namespace platform::display {

Shape::Shape() : graphics_([this] { contentChanged(); }) {}

bool Shape::hitTestContent(double localX, double localY) const {
    return graphics_.hitTest(localX, localY);
}

bool Shape::contentBounds(bool strokes, geom::Rectangle& out) const {
    return graphics_.bounds(strokes, out);
}

}  // namespace platform::display
