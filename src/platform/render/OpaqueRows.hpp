#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

namespace platform::render {

// Where an image is fully opaque, noted once per raster: in each row, the
// longest run of pixels at full alpha. A paint of such an image, unscaled
// and at full alpha, hides everything drawn before it there, so a redraw of
// a part of the frame inside that run can start with it.
class OpaqueRows {
public:
    // The runs of an ARGB32 image; null when it has none, or is too small
    // to be worth the scan.
    static std::shared_ptr<const OpaqueRows> of(cairo_surface_t* image);
    // Whether every pixel of [x0, x1) × [y0, y1), in the image's pixels, is
    // opaque.
    bool covers(int x0, int y0, int x1, int y1) const;

private:
    struct Run {
        int x0 = 0;
        int x1 = 0;
    };
    std::vector<Run> runs_;
};

}  // namespace platform::render
