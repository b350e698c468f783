#pragma once

#include <cairo.h>

#include <cstdint>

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
    // The bilinear mix it takes of four premultiplied pixels (two of a row,
    // then the two beneath them) by 8-bit weights toward the second of each
    // pair: each channel mixed as (a * (256 - w) + b * w + 128) >> 8, along
    // the rows first, then between them.
    static std::uint32_t blend(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, unsigned wx,
                               unsigned wy);
};

}  // namespace platform::render
