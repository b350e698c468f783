#include "platform/render/PixelTransform.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform::render {

namespace {

struct Channel {
    double multiplier;
    double offset;
    std::uint8_t map(double value) const {
        double v = std::round(value * multiplier + offset);
        return std::uint8_t(std::clamp(v, 0.0, 255.0));
    }
};

}  // namespace

bool PixelTransform::needsPixels(const geom::ColorTransform& ct) {
    return ct.redMultiplier != 1 || ct.greenMultiplier != 1 || ct.blueMultiplier != 1 || ct.redOffset != 0 ||
           ct.greenOffset != 0 || ct.blueOffset != 0 || ct.alphaOffset != 0;
}

void PixelTransform::apply(cairo_surface_t* surface, const geom::ColorTransform& ct, int x, int y, int width,
                           int height) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int x0 = std::max(0, x);
    int y0 = std::max(0, y);
    int x1 = std::min(w, x + width);
    int y1 = std::min(h, y + height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    Channel r{ct.redMultiplier, ct.redOffset};
    Channel g{ct.greenMultiplier, ct.greenOffset};
    Channel b{ct.blueMultiplier, ct.blueOffset};
    Channel a{ct.alphaMultiplier, ct.alphaOffset};
    for (int row = y0; row < y1; ++row) {
        auto* px = reinterpret_cast<std::uint32_t*>(data + row * stride);
        for (int col = x0; col < x1; ++col) {
            std::uint32_t p = px[col];
            unsigned alpha = p >> 24;
            double pr = 0;
            double pg = 0;
            double pb = 0;
            if (alpha != 0) {
                // Back to straight colour before the transform, as the
                // transform is defined on it.
                double k = 255.0 / alpha;
                pr = std::min(255.0, double((p >> 16) & 0xFF) * k);
                pg = std::min(255.0, double((p >> 8) & 0xFF) * k);
                pb = std::min(255.0, double(p & 0xFF) * k);
            }
            unsigned na = a.map(double(alpha));
            if (na == 0) {
                px[col] = 0;
                continue;
            }
            double f = na / 255.0;
            unsigned nr = unsigned(std::lround(r.map(pr) * f));
            unsigned ng = unsigned(std::lround(g.map(pg) * f));
            unsigned nb = unsigned(std::lround(b.map(pb) * f));
            px[col] = (na << 24) | (nr << 16) | (ng << 8) | nb;
        }
    }
    cairo_surface_mark_dirty(surface);
}

cairo_surface_t* PixelTransform::transformed(cairo_surface_t* source, const geom::ColorTransform& ct) {
    cairo_surface_flush(source);
    int w = cairo_image_surface_get_width(source);
    int h = cairo_image_surface_get_height(source);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    int stride = cairo_image_surface_get_stride(source);
    if (stride == cairo_image_surface_get_stride(copy)) {
        cairo_surface_flush(copy);
        std::memcpy(cairo_image_surface_get_data(copy), cairo_image_surface_get_data(source),
                    std::size_t(stride) * std::size_t(h));
        cairo_surface_mark_dirty(copy);
    }
    apply(copy, ct, 0, 0, w, h);
    return copy;
}

}  // namespace platform::render
