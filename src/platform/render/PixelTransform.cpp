#include "platform/render/PixelTransform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

namespace {

// Transforms `width` pixels from `from` into `to` (which may be `from`).
// Art is mostly runs of one colour and opaque inside its outline, so the
// last pixel's answer is kept, and an opaque pixel left opaque needs no
// premultiplication taken off or put back: both give what the full sum gives.
struct Tables {
    std::array<std::uint8_t, 256> red, green, blue, alpha;
};

void transformRow(const std::uint32_t* from, std::uint32_t* to, int width, const Tables& t) {
    const auto& reciprocal = unpremultiplyTable();
    std::uint32_t lastIn = 0;
    std::uint32_t lastOut = t.alpha[0] == 0 ? 0 : ~0u;
    bool known = t.alpha[0] == 0;
    for (int col = 0; col < width; ++col) {
        const std::uint32_t p = from[col];
        if (known && p == lastIn) {
            to[col] = lastOut;
            continue;
        }
        const unsigned a = p >> 24;
        const unsigned na = t.alpha[a];
        std::uint32_t out;
        if (na == 0) {
            out = 0;
        } else if (a == 255 && na == 255) {
            out = 0xFF000000u | (unsigned(t.red[(p >> 16) & 0xFF]) << 16) | (unsigned(t.green[(p >> 8) & 0xFF]) << 8) |
                  t.blue[p & 0xFF];
        } else {
            // The transform works on straight colour, so premultiplication
            // comes off first and goes back on after.
            const std::uint32_t k = reciprocal[a];
            const unsigned r = t.red[straight((p >> 16) & 0xFF, k)];
            const unsigned g = t.green[straight((p >> 8) & 0xFF, k)];
            const unsigned b = t.blue[straight(p & 0xFF, k)];
            out = (na << 24) | (premultiply(r, na) << 16) | (premultiply(g, na) << 8) | premultiply(b, na);
        }
        to[col] = out;
        lastIn = p;
        lastOut = out;
        known = true;
    }
}

Tables tablesOf(const geom::ColorTransform& ct) {
    return {channelTable(ct.redMultiplier, ct.redOffset), channelTable(ct.greenMultiplier, ct.greenOffset),
            channelTable(ct.blueMultiplier, ct.blueOffset), channelTable(ct.alphaMultiplier, ct.alphaOffset)};
}

}  // namespace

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
    const Tables t = tablesOf(ct);
    for (int row = y0; row < y1 && x0 < x1; ++row) {
        auto* px = reinterpret_cast<std::uint32_t*>(data + row * stride) + x0;
        transformRow(px, px, x1 - x0, t);
    }
    cairo_surface_mark_dirty(surface);
}

cairo_surface_t* PixelTransform::transformed(cairo_surface_t* source, const geom::ColorTransform& ct) {
    cairo_surface_flush(source);
    int w = cairo_image_surface_get_width(source);
    int h = cairo_image_surface_get_height(source);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) return copy;
    cairo_surface_flush(copy);
    // Read from the source and written once: no copy to transform in place.
    const unsigned char* from = cairo_image_surface_get_data(source);
    unsigned char* to = cairo_image_surface_get_data(copy);
    const int fromStride = cairo_image_surface_get_stride(source);
    const int toStride = cairo_image_surface_get_stride(copy);
    const Tables t = tablesOf(ct);
    for (int row = 0; row < h; ++row)
        transformRow(reinterpret_cast<const std::uint32_t*>(from + std::ptrdiff_t(row) * fromStride),
                     reinterpret_cast<std::uint32_t*>(to + std::ptrdiff_t(row) * toStride), w, t);
    cairo_surface_mark_dirty(copy);
    return copy;
}

}  // namespace platform::render
