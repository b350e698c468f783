/*
 * Checks PixelTransform against the ColorTransform sum on premultiplied ARGB32 cairo surfaces. One
 * test writes a single pixel, runs transformed() and compares the result, within a tolerance, with
 * apply() on the straight colour. Another test compares every pixel of a long row exactly with
 * transformedPixel, a reference in integer arithmetic. That test covers transformed() on a whole
 * surface and apply() in place on part of a surface. The last test checks which transforms
 * needsPixels reports as needing pixel work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/render/PixelTransform.hpp"

using platform::geom::ColorTransform;
using platform::render::PixelTransform;

namespace {

// Premultiplies a straight colour and rounds each channel: 0x80FF0000 gives red round(255 * 128 /
// 255) = 128, so 0x80800000.
std::uint32_t premultiplied(std::uint32_t argb) {
    unsigned a = argb >> 24;
    auto ch = [&](int shift) { return unsigned(std::lround(double((argb >> shift) & 0xFF) * a / 255.0)); };
    return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

TEST(PixelTransform, MatchesTheTransformOnStraightColour) {
    const std::uint32_t colours[] = {0xFF808080, 0xFFFFFFFF, 0x80FF0000, 0x4020A0E0,
                                     0x01FFFFFF, 0x00000000, 0xC0123456};
    const ColorTransform transforms[] = {
        {0.5, 1, 0, 1, 0, 0, 0, 0},           // the cured glow's kind
        {0.6, 0, 0, 1, 0, 0, 0, 0},           // the death glow's kind
        ColorTransform::tint(0xFFFFFF, 0.3),  // a white glint
        {1, 1, 1, 0.5, 0, 0, 0, 0},          {1, 1, 1, 1, 0, 0, 0, 64}, {2, 2, 2, 1, -40, 10, 300, 0},
    };
    for (const ColorTransform& ct : transforms) {
        for (std::uint32_t c : colours) {
            auto surface = gfxtest::makeSurface(1, 1);
            // Cairo is flushed before its data is written directly, and marked dirty afterwards,
            // so that it sees the new pixel.
            cairo_surface_flush(surface.get());
            *reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface.get())) = premultiplied(c);
            cairo_surface_mark_dirty(surface.get());
            cairo_surface_t* out = PixelTransform::transformed(surface.get(), ct);
            std::uint32_t got = gfxtest::pixel(out, 0, 0);
            cairo_surface_destroy(out);
            std::uint32_t want = premultiplied(ct.apply(c));
            // Zero alpha compares as an all-zero pixel, because no colour is kept under it.
            if ((want >> 24) == 0) want = 0;
            for (int shift : {24, 16, 8, 0}) {
                // Premultiplied storage loses precision at low alpha.
                int tolerance = (c >> 24) < 0x40 ? 4 : 1;
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), tolerance)
                    << std::hex << "colour " << c << " got " << got << " want " << want;
            }
        }
    }
}

// The sum on every pixel, taking premultiplication off and putting it back,
// in the fixed point the renderer has always used.
std::uint32_t transformedPixel(std::uint32_t p, const ColorTransform& ct) {
    // Each channel is multiplied and offset, then rounded and clamped. For example, v = 200 with m
    // = 2 and o = -40 gives 360, which is held at 255.
    auto table = [](double m, double o, unsigned v) {
        return unsigned(std::clamp(std::round(v * m + o), 0.0, 255.0));
    };
    unsigned a = p >> 24;
    unsigned na = table(ct.alphaMultiplier, ct.alphaOffset, a);
    // Once the new alpha is zero, the colour channels do not matter, and the whole pixel is zero.
    if (na == 0) return 0;
    // k is 255 / a in 16.16 fixed point; for a = 128, k = (255 << 16) / 128 = 130560.
    std::uint32_t k = a == 0 ? 0 : std::uint32_t((255u << 16) / a);
    // Rounds c * 255 / a: c = 64 at a = 128 gives (8355840 + 32768) >> 16 = 128. The min holds at
    // 255 any channel above its alpha.
    auto straight = [&](unsigned c) { return std::min(255u, (c * k + 0x8000u) >> 16); };
    auto premultiply = [&](unsigned c) {
        // Divides c * na by 255 with rounding, using t + (t >> 8) in place of a division. For
        // example, c = 255 and na = 128 give (32768 + 128) >> 8 = 128.
        unsigned t = c * na + 128;
        return (t + (t >> 8)) >> 8;
    };
    unsigned r = table(ct.redMultiplier, ct.redOffset, straight((p >> 16) & 0xFF));
    unsigned g = table(ct.greenMultiplier, ct.greenOffset, straight((p >> 8) & 0xFF));
    unsigned b = table(ct.blueMultiplier, ct.blueOffset, straight(p & 0xFF));
    return (na << 24) | (premultiply(r) << 16) | (premultiply(g) << 8) | premultiply(b);
}

TEST(PixelTransform, EveryPixelOfARowGetsTheWholeSum) {
    // Runs of one colour, opaque and not, each alpha, and a run broken by one
    // pixel: in transformed() and in a part of the image in apply().
    std::vector<std::uint32_t> row;
    for (unsigned a = 0; a < 256; ++a) {
        // The colour depends on its alpha and is premultiplied, so no channel exceeds the alpha.
        std::uint32_t c = premultiplied((a << 24) | ((a * 37 + 11) & 0xFF) << 16 | ((a * 91) & 0xFF) << 8 | (255 - a));
        // Eight pixels for each alpha, 2048 in all. There are three of the colour, one opaque
        // pixel breaking the run, the colour again, two transparent pixels and the colour once
        // more.
        row.insert(row.end(), {c, c, c, 0xFF000000u | (a << 16) | (a * 3 & 0xFF), c, 0, 0, c});
    }
    const ColorTransform transforms[] = {
        ColorTransform::tint(0xFFFFFF, 0.3), {0.5, 1, 0, 1, 0, 0, 0, 0},    {1, 1, 1, 0.5, 0, 0, 0, 0},
        {1, 1, 1, 1, 0, 0, 0, 64},           {2, 2, 2, 1, -40, 10, 300, 0}, {1, 1, 1, 1, 0, 0, 0, -300},
    };
    const int w = int(row.size());
    for (const ColorTransform& ct : transforms) {
        auto surface = gfxtest::makeSurface(w, 2);
        cairo_surface_flush(surface.get());
        for (int y = 0; y < 2; ++y)
            std::copy(row.begin(), row.end(),
                      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface.get()) +
                                                       y * cairo_image_surface_get_stride(surface.get())));
        cairo_surface_mark_dirty(surface.get());
        cairo_surface_t* out = PixelTransform::transformed(surface.get(), ct);
        // Transforms row 1 in place from x = 3 through x = w - 3, which are the w - 5 pixels
        // checked by the x < w - 2 bound below.
        PixelTransform::apply(surface.get(), ct, 3, 1, w - 5, 1);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t want = transformedPixel(row[std::size_t(x)], ct);
            ASSERT_EQ(gfxtest::pixel(out, x, 0), want) << std::hex << "pixel " << row[std::size_t(x)];
            ASSERT_EQ(gfxtest::pixel(out, x, 1), want);
            // transformed() writes a new surface, so row 0 of the source still holds the input.
            ASSERT_EQ(gfxtest::pixel(surface.get(), x, 0), row[std::size_t(x)]);
            ASSERT_EQ(gfxtest::pixel(surface.get(), x, 1), x >= 3 && x < w - 2 ? want : row[std::size_t(x)]);
        }
        cairo_surface_destroy(out);
    }
}

TEST(PixelTransform, OnlyAlphaScalingNeedsNoPixels) {
    // A default transform and a lone alpha multiplier need no pixel work. A tint or an alpha
    // offset does.
    EXPECT_FALSE(PixelTransform::needsPixels({}));
    EXPECT_FALSE(PixelTransform::needsPixels({1, 1, 1, 0.5, 0, 0, 0, 0}));
    EXPECT_TRUE(PixelTransform::needsPixels(ColorTransform::tint(0xFFFFFF, 0.1)));
    EXPECT_TRUE(PixelTransform::needsPixels({1, 1, 1, 1, 0, 0, 0, 10}));
}

}  // namespace
