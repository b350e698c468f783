/*
 * Records, for large ARGB32 images, the longest fully opaque run of pixels in each row. The record
 * is built on the first `covers` call and kept for the object's life. `of` turns away null,
 * non-image, non-ARGB32 and small surfaces. The object holds a Cairo reference to its surface and
 * releases it in the destructor.
 */
#include "platform/render/OpaqueRows.hpp"

#include <cstdint>

namespace platform::render {

namespace {

// Smaller images are cheaper to paint than to look into, and seldom cover
// a redrawn part of the frame.
constexpr long kMinPixels = 96 * 96;

}  // namespace

std::shared_ptr<const OpaqueRows> OpaqueRows::of(cairo_surface_t* image) {
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    // Multiplying as long avoids int overflow; for example, 100×90 gives 9000, which is below
    // 9216, so the result is null.
    if (long(cairo_image_surface_get_width(image)) * cairo_image_surface_get_height(image) < kMinPixels) return nullptr;
    return std::make_shared<const OpaqueRows>(Made{}, image);
}

OpaqueRows::OpaqueRows(Made, cairo_surface_t* image) : image_(cairo_surface_reference(image)) {}

OpaqueRows::~OpaqueRows() {
    cairo_surface_destroy(image_);
}

void OpaqueRows::look() const {
    looked_ = true;
    const int w = cairo_image_surface_get_width(image_);
    const int h = cairo_image_surface_get_height(image_);
    // The surface is flushed so that reading the pixels directly sees any drawing still pending.
    cairo_surface_flush(image_);
    const unsigned char* data = cairo_image_surface_get_data(image_);
    const int stride = cairo_image_surface_get_stride(image_);
    runs_.resize(std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        Run best;
        for (int x = 0; x < w;) {
            if ((row[x] >> 24) != 0xFF) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && (row[x] >> 24) == 0xFF) ++x;
            // Only a strictly longer run replaces the best, so ties keep the first one; a row with
            // no opaque run keeps {0,0}, which covers no column.
            if (x - start > best.x1 - best.x0) best = {start, x};
        }
        runs_[std::size_t(y)] = best;
    }
}

bool OpaqueRows::covers(int x0, int y0, int x1, int y1) const {
    if (!looked_) look();
    // An empty rectangle, or rows outside the image, gives false. A column outside the image
    // always fails the run test, since every run lies within [0, width).
    if (x1 <= x0 || y1 <= y0 || y0 < 0 || y1 > int(runs_.size())) return false;
    for (int y = y0; y < y1; ++y) {
        const Run& run = runs_[std::size_t(y)];
        if (run.x0 > x0 || run.x1 < x1) return false;
    }
    return true;
}

}  // namespace platform::render
