#include "platform/render/AffineBlit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::render {

namespace {

struct Image {
    const std::uint32_t* pixels;
    int width;
    int height;
    int stride;  // in pixels

    std::uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return pixels[y * stride + x];
    }
};

// A pixel's four channels spread into 16-bit lanes of one word (blue,
// red, green, alpha from the lowest), and back.
inline std::uint64_t spread(std::uint32_t p) {
    return (p & 0x00FF00FFu) | (std::uint64_t(p & 0xFF00FF00u) << 24);
}
inline std::uint32_t gather(std::uint64_t e) {
    return std::uint32_t(e & 0x00FF00FFu) | (std::uint32_t(e >> 24) & 0xFF00FF00u);
}

// Two spread pixels mixed by an 8-bit weight, all four channels at once:
// each lane's sum stays under 65 536, so none spills into the next.
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b, unsigned w) {
    return ((a * (256 - w) + b * w + 0x0080008000800080ull) >> 8) & 0x00FF00FF00FF00FFull;
}

// Bilinear blend of four premultiplied pixels with 8-bit weights. Inside a
// flat colour, as most of cartoon art is, all four are one pixel, which the
// mix gives back unchanged.
inline std::uint32_t blend4(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, unsigned fx,
                            unsigned fy) {
    if (p00 == p10 && p00 == p01 && p00 == p11) return p00;
    return gather(mix(mix(spread(p00), spread(p10), fx), mix(spread(p01), spread(p11), fx), fy));
}

inline std::uint32_t scaleBy(std::uint32_t p, unsigned a256) {
    std::uint32_t ag = ((((p >> 8) & 0x00FF00FF) * a256) >> 8) & 0x00FF00FF;
    std::uint32_t rb = (((p & 0x00FF00FF) * a256) >> 8) & 0x00FF00FF;
    return (ag << 8) | rb;
}

inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    unsigned inv = 255 - (src >> 24);
    auto mul = [&](std::uint32_t lanes) {
        std::uint32_t t = lanes * inv + 0x00800080;
        return ((t + ((t >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    };
    // Filtering rounds each channel on its own, so a colour may pass its
    // alpha by one: the sums saturate rather than carry into the next channel.
    auto add = [](std::uint32_t a, std::uint32_t b) {
        std::uint32_t sum = a + b;
        std::uint32_t carry = (sum >> 8) & 0x00010001;
        return (sum | (carry * 0xFF)) & 0x00FF00FF;
    };
    std::uint32_t ag = add(mul((dst >> 8) & 0x00FF00FF), (src >> 8) & 0x00FF00FF);
    std::uint32_t rb = add(mul(dst & 0x00FF00FF), src & 0x00FF00FF);
    return (ag << 8) | rb;
}

// The part [lo, hi) of a row where u0 + du * i lies within (min, max).
void narrow(double u0, double du, double min, double max, long& lo, long& hi) {
    if (du == 0) {
        if (!(u0 > min && u0 < max)) hi = lo;
        return;
    }
    double a = (min - u0) / du;
    double b = (max - u0) / du;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, long(std::floor(a)));
    hi = std::min(hi, long(std::ceil(b)) + 1);
}

}  // namespace

std::uint32_t AffineBlit::blend(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11, unsigned wx,
                                unsigned wy) {
    return blend4(p00, p10, p01, p11, wx, wy);
}

bool AffineBlit::paint(cairo_t* cr, cairo_surface_t* image, const geom::Matrix& toDevice, double alpha) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32 || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    geom::Matrix inverse = toDevice;
    if (!inverse.invert()) return true;  // flat: nothing shows

    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool handled = clips->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; handled && i < clips->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clips->rectangles[i];
        if (r.x != std::floor(r.x) || r.y != std::floor(r.y) || r.width != std::floor(r.width) ||
            r.height != std::floor(r.height))
            handled = false;  // soft clip edges: leave them to Cairo
    }
    if (!handled) {
        cairo_rectangle_list_destroy(clips);
        return false;
    }

    cairo_surface_flush(target);
    cairo_surface_flush(image);
    double offsetX = 0;
    double offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
    int outStride = cairo_image_surface_get_stride(target) / 4;
    int outWidth = cairo_image_surface_get_width(target);
    int outHeight = cairo_image_surface_get_height(target);
    Image src{reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image)),
              cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
              cairo_image_surface_get_stride(image) / 4};
    unsigned a256 = unsigned(std::lround(std::clamp(alpha, 0.0, 1.0) * 256));
    geom::Rectangle box = toDevice.transformRect({0, 0, double(src.width), double(src.height)});

    // Every row steps from the art's left edge in device pixels, never from
    // the clip's, so a pixel comes out the same whatever part of the frame
    // is being redrawn.
    const long left = long(std::floor(box.left()));
    const std::int64_t du = std::llround(inverse.a * 65536.0);
    const std::int64_t dv = std::llround(inverse.b * 65536.0);
    for (int i = 0; i < clips->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clips->rectangles[i];
        // Rows and columns in target pixels.
        long x0 = std::max({long(r.x + offsetX), long(std::floor(box.left() + offsetX)), 0L});
        long x1 = std::min({long(r.x + r.width + offsetX), long(std::ceil(box.right() + offsetX)), long(outWidth)});
        long y0 = std::max({long(r.y + offsetY), long(std::floor(box.top() + offsetY)), 0L});
        long y1 = std::min({long(r.y + r.height + offsetY), long(std::ceil(box.bottom() + offsetY)), long(outHeight)});
        // Target column of the art's left edge.
        const long origin = left + long(offsetX);
        for (long py = y0; py < y1; ++py) {
            double dy = double(py) - offsetY + 0.5;
            double dx = double(left) + 0.5;
            // Sample positions with pixel centres at whole numbers.
            double u0 = inverse.a * dx + inverse.c * dy + inverse.tx - 0.5;
            double v0 = inverse.b * dx + inverse.d * dy + inverse.ty - 0.5;
            // Columns counted from the left edge: where the art can show on
            // this row, then the part of it inside the clip.
            long lo = 0;
            long hi = long(std::ceil(box.right())) - left;
            narrow(u0, inverse.a, -1, src.width, lo, hi);
            narrow(v0, inverse.b, -1, src.height, lo, hi);
            lo = std::max(lo, 0L);
            // 16.16 fixed point from here on.
            std::int64_t u = std::llround((u0 + inverse.a * double(lo)) * 65536.0);
            std::int64_t v = std::llround((v0 + inverse.b * double(lo)) * 65536.0);
            const long from = std::max(lo, x0 - origin);
            hi = std::min(hi, x1 - origin);
            u += du * (from - lo);
            v += dv * (from - lo);
            lo = from;
            std::uint32_t* row = out + py * outStride + origin;
            for (long k = lo; k < hi; ++k, u += du, v += dv) {
                int ix = int(u >> 16);
                int iy = int(v >> 16);
                unsigned wx = unsigned(u >> 8) & 0xFF;
                unsigned wy = unsigned(v >> 8) & 0xFF;
                std::uint32_t p00;
                std::uint32_t p10;
                std::uint32_t p01;
                std::uint32_t p11;
                if (unsigned(ix) < unsigned(src.width - 1) && unsigned(iy) < unsigned(src.height - 1)) {
                    const std::uint32_t* s = src.pixels + iy * src.stride + ix;
                    p00 = s[0];
                    p10 = s[1];
                    p01 = s[src.stride];
                    p11 = s[src.stride + 1];
                } else {
                    p00 = src.at(ix, iy);
                    p10 = src.at(ix + 1, iy);
                    p01 = src.at(ix, iy + 1);
                    p11 = src.at(ix + 1, iy + 1);
                }
                if ((p00 | p10 | p01 | p11) == 0) continue;
                std::uint32_t p = blend4(p00, p10, p01, p11, wx, wy);
                if (a256 < 256) p = scaleBy(p, a256);
                // Opaque art covers what is beneath outright.
                row[k] = (p >> 24) == 0xFF ? p : over(p, row[k]);
            }
        }
    }
    cairo_rectangle_list_destroy(clips);
    cairo_surface_mark_dirty(target);
    return true;
}

}  // namespace platform::render
