#pragma once

#include <cairo.h>

#include "platform/geom/Matrix.hpp"

namespace platform::render {

// Paints an image through a rotating or scaling transform with bilinear
// filtering and source-over, straight into the target's pixels. Pixman has
// no fast path for that case and walks the whole bounding box through its
// general fetchers (measured about 75 us for one 72 x 72 sprite at 30
// degrees); here only the pixels the image covers are visited.
class AffineBlit {
public:
    // `toDevice` maps image pixels to the device space of `cr`. False, with
    // nothing drawn, when the target or its clip is not one this handles
    // (then Cairo must paint instead).
    static bool paint(cairo_t* cr, cairo_surface_t* image, const geom::Matrix& toDevice, double alpha);
};

}  // namespace platform::render
