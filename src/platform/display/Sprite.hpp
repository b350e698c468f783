#pragma once

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Graphics.hpp"

namespace platform::display {

// A container with its own vector drawing beneath its children.
class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    const Graphics* drawing() const override { return &graphics_; }

    bool hitTestContent(double localX, double localY) const override;

protected:
    bool contentBounds(bool strokes, geom::Rectangle& out) const override;

private:
    Graphics graphics_;
};

}  // namespace platform::display
