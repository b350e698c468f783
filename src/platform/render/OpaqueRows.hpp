#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

namespace platform::render {

// Where an image is fully opaque: in each row, the longest run of pixels at
// full alpha, worked out the first time anyone asks. A paint of such an
// image, unscaled and at full alpha, hides everything drawn before it
// there, so a redraw of a part of the frame inside that run can start with
// it.
//
// Owner: the raster it was made for (RasterCache), which drops it whenever
// it draws anew; it holds a reference to the image it reads, which never
// changes. Key: that image. Rule: none needed, as the pixels never change.
class OpaqueRows {
public:
    // For an ARGB32 image (kept until this goes); null when it is too small
    // to be worth looking into.
    static std::shared_ptr<const OpaqueRows> of(cairo_surface_t* image);
    // Made by of() only.
    struct Made {
        explicit Made() = default;
    };
    OpaqueRows(Made, cairo_surface_t* image);
    ~OpaqueRows();
    OpaqueRows(const OpaqueRows&) = delete;
    OpaqueRows& operator=(const OpaqueRows&) = delete;

    // Whether every pixel of [x0, x1) × [y0, y1), in the image's pixels, is
    // opaque.
    bool covers(int x0, int y0, int x1, int y1) const;

private:
    void look() const;

    struct Run {
        int x0 = 0;
        int x1 = 0;
    };
    cairo_surface_t* image_;
    mutable bool looked_ = false;
    mutable std::vector<Run> runs_;
};

}  // namespace platform::render
