#include "platform/render/PixelTransform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform::render {

namespace {

// channel' = clamp(round(channel * multiplier + offset)) for every 8-bit value.
std::array<std::uint8_t, 256> channelTable(double multiplier, double offset) {
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v)
        t[std::size_t(v)] = std::uint8_t(std::clamp(std::round(v * multiplier + offset), 0.0, 255.0));
    return t;
}

// 255 / alpha in 16.16 fixed point, to take premultiplication off.
const std::array<std::uint32_t, 256>& unpremultiplyTable() {
    static const std::array<std::uint32_t, 256> t = [] {
        std::array<std::uint32_t, 256> r{};
        for (int a = 1; a < 256; ++a) r[std::size_t(a)] = std::uint32_t((255u << 16) / unsigned(a));
        return r;
    }();
    return t;
}

inline unsigned straight(unsigned premultiplied, std::uint32_t reciprocal) {
    return std::min(255u, (premultiplied * reciprocal + 0x8000u) >> 16);
}

inline unsigned premultiply(unsigned c, unsigned a) {
    unsigned t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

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
    const auto red = channelTable(ct.redMultiplier, ct.redOffset);
    const auto green = channelTable(ct.greenMultiplier, ct.greenOffset);
    const auto blue = channelTable(ct.blueMultiplier, ct.blueOffset);
    const auto alpha = channelTable(ct.alphaMultiplier, ct.alphaOffset);
    const auto& reciprocal = unpremultiplyTable();
    for (int row = y0; row < y1; ++row) {
        auto* px = reinterpret_cast<std::uint32_t*>(data + row * stride);
        for (int col = x0; col < x1; ++col) {
            std::uint32_t p = px[col];
            unsigned a = p >> 24;
            unsigned na = alpha[a];
            if (na == 0) {
                px[col] = 0;
                continue;
            }
            // The transform works on straight colour, so premultiplication
            // comes off first and goes back on after.
            std::uint32_t k = reciprocal[a];
            unsigned r = red[straight((p >> 16) & 0xFF, k)];
            unsigned g = green[straight((p >> 8) & 0xFF, k)];
            unsigned b = blue[straight(p & 0xFF, k)];
            px[col] = (na << 24) | (premultiply(r, na) << 16) | (premultiply(g, na) << 8) | premultiply(b, na);
        }
    }
    cairo_surface_mark_dirty(surface);
}

cairo_surface_t* PixelTransform::transformed(cairo_surface_t* source, const geom::ColorTransform& ct) {
    cairo_surface_flush(source);
    int w = cairo_image_surface_get_width(source);
    int h = cairo_image_surface_get_height(source);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(copy);
    // Same format and width, so the same row stride.
    std::memcpy(cairo_image_surface_get_data(copy), cairo_image_surface_get_data(source),
                std::size_t(cairo_image_surface_get_stride(source)) * std::size_t(h));
    cairo_surface_mark_dirty(copy);
    apply(copy, ct, 0, 0, w, h);
    return copy;
}

}  // namespace platform::render
