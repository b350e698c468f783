/*
 * Declares a childless display object that owns one Graphics, exposed for drawing and through
 * drawing().
 */
#pragma once

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"

namespace platform::display {

// Vector drawing without children. Never an event target itself.
class Shape : public DisplayObject {
public:
    Shape();
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    const Graphics* drawing() const override { return &graphics_; }

    bool hitTestContent(double localX, double localY) const override;
    // Hits on its fills go to the nearest interactive ancestor instead.
    bool isInteractive() const override { return false; }

protected:
    bool contentBounds(bool strokes, geom::Rectangle& out) const override;

private:
    Graphics graphics_;
};

}  // namespace platform::display
