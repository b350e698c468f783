/*
 * Shared helpers for the graphics tests. They provide owning wrappers for Cairo image surfaces and
 * contexts, direct pixel reads with channel splits, the bounding box of inked pixels, small shape
 * factories, a per-channel tolerant surface comparison and the path of the game font. Pixels are
 * read straight from ARGB32 memory, so values are premultiplied, and each read flushes the surface
 * first. inkBox and sameSurfaces are built on pixel and the channel getters.
 */
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/display/Shape.hpp"

namespace gfxtest {

// The game's font file: the asset folder's copy, else the system copy of
// the same font.
inline std::string fontFile() {
    // If the environment variable is set, it names the asset root, and the font under its fonts
    // folder is used. In every other case, whether the variable is unset or the file is missing,
    // the fixed system path is returned without checking that it exists.
    if (const char* assets = std::getenv("QUILLORY_ASSETS")) {
        std::filesystem::path p = std::filesystem::path(assets) / "fonts" / "Lato-Regular.ttf";
        if (std::filesystem::exists(p)) return p.string();
    }
    return "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// The format is always ARGB32, which the byte-level helpers below rely on: four bytes per pixel,
// with alpha in the top byte of a native 32-bit word.
inline Surface makeSurface(int w, int h) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
}
inline Context makeContext(cairo_surface_t* s) {
    return Context(cairo_create(s), &cairo_destroy);
}

// One pixel as 0xAARRGGBB, premultiplied as stored.
inline std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    // Flushing makes drawing still pending in Cairo reach the data read below. There is no bounds
    // check, so x and y must lie inside the surface.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
}
inline int alphaOf(std::uint32_t p) {
    return int(p >> 24);
}
inline int redOf(std::uint32_t p) {
    return int((p >> 16) & 0xFF);
}
inline int greenOf(std::uint32_t p) {
    return int((p >> 8) & 0xFF);
}
inline int blueOf(std::uint32_t p) {
    return int(p & 0xFF);
}

struct InkBox {
    // The box starts inverted, with x0 and y0 huge and x1 and y1 at -1, so the first inked pixel
    // sets all four through min and max. count is what tells an empty box apart.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long count = 0;
    bool empty() const { return count == 0; }
};

// The box around every pixel with alpha above `threshold`.
inline InkBox inkBox(cairo_surface_t* s, int threshold = 0) {
    InkBox box;
    int w = cairo_image_surface_get_width(s);
    int h = cairo_image_surface_get_height(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alphaOf(pixel(s, x, y)) > threshold) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
                ++box.count;
            }
    return box;
}

// A shape holding one filled rectangle.
inline std::shared_ptr<platform::display::Shape> rect(double x, double y, double w, double h, std::uint32_t colour,
                                                      double alpha = 1) {
    auto s = std::make_shared<platform::display::Shape>();
    s->graphics().beginFill(colour, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// A shape drawn as art is, into a raster of its own: a rectangle with
// rounded corners (a plain rectangle is filled straight into the frame).
inline std::shared_ptr<platform::display::Shape> roundedRect(double x, double y, double w, double h,
                                                             std::uint32_t colour) {
    auto s = std::make_shared<platform::display::Shape>();
    s->graphics().beginFill(colour);
    // The corner radius of 8 makes this no plain rectangle, which is what sends it down the raster
    // path.
    s->graphics().drawRoundRect(x, y, w, h, 8);
    s->graphics().endFill();
    return s;
}

// Two images pixel for pixel, each channel within `tolerance`; names the
// first pixel that differs by more.
inline ::testing::AssertionResult sameSurfaces(cairo_surface_t* a, cairo_surface_t* b, int tolerance = 0) {
    // Each of the four channels is checked on its own. With a tolerance of 1, 0xFF808080 against
    // 0xFF818080 is near, but 0xFF808080 against 0xFF828080 is not.
    auto near = [tolerance](std::uint32_t p, std::uint32_t q) {
        for (int shift : {24, 16, 8, 0}) {
            if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance) return false;
        }
        return true;
    };
    const int w = cairo_image_surface_get_width(a);
    const int h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b))
        return ::testing::AssertionFailure() << "sizes differ";
    long differ = 0;
    int fx = -1;
    int fy = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Every pixel is read through pixel(), which flushes on each call. This is slow, but
            // adequate for the small images these tests use.
            if (near(pixel(a, x, y), pixel(b, x, y))) continue;
            if (differ++ == 0) {
                fx = x;
                fy = y;
            }
        }
    }
    if (differ == 0) return ::testing::AssertionSuccess();
    char first[64];
    // The first differing pixel is read again here to report both values as 0xAARRGGBB.
    std::snprintf(first, sizeof first, "%08X against %08X", pixel(a, fx, fy), pixel(b, fx, fy));
    return ::testing::AssertionFailure() << differ << " pixels differ, the first at " << fx << ", " << fy << ": "
                                         << first;
}

}  // namespace gfxtest
