#pragma once

#include <cairo.h>

#include "platform/geom/ColorTransform.hpp"

namespace platform::render {

// Colour transforms on premultiplied ARGB32 pixels: un-premultiply, apply
// multipliers and offsets, clamp, premultiply again.
class PixelTransform {
public:
    // True when the transform changes anything but alpha by a factor, which
    // a plain paint with alpha can do without touching pixels.
    static bool needsPixels(const geom::ColorTransform& ct);
    // A new image surface holding `source` transformed (the caller destroys it).
    static cairo_surface_t* transformed(cairo_surface_t* source, const geom::ColorTransform& ct);
    // Transforms the pixels of an image surface in place, within the rectangle.
    static void apply(cairo_surface_t* surface, const geom::ColorTransform& ct, int x, int y, int width, int height);
};

}  // namespace platform::render
