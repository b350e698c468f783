/*
 * Sprite passes hit tests and bounds to its Graphics, whose changes call contentChanged through
 * the callback given at construction.
 */
#include "platform/display/Sprite.hpp"

namespace platform::display {

Sprite::Sprite() : graphics_([this] { contentChanged(); }) {}

bool Sprite::hitTestContent(double localX, double localY) const {
    return graphics_.hitTest(localX, localY);
}

bool Sprite::contentBounds(bool strokes, geom::Rectangle& out) const {
    return graphics_.bounds(strokes, out);
}

}  // namespace platform::display
