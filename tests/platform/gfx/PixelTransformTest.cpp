#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/render/PixelTransform.hpp"

using platform::geom::ColorTransform;
using platform::render::PixelTransform;

namespace {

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
            cairo_surface_flush(surface.get());
            *reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface.get())) = premultiplied(c);
            cairo_surface_mark_dirty(surface.get());
            cairo_surface_t* out = PixelTransform::transformed(surface.get(), ct);
            std::uint32_t got = gfxtest::pixel(out, 0, 0);
            cairo_surface_destroy(out);
            std::uint32_t want = premultiplied(ct.apply(c));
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

TEST(PixelTransform, OnlyAlphaScalingNeedsNoPixels) {
    EXPECT_FALSE(PixelTransform::needsPixels({}));
    EXPECT_FALSE(PixelTransform::needsPixels({1, 1, 1, 0.5, 0, 0, 0, 0}));
    EXPECT_TRUE(PixelTransform::needsPixels(ColorTransform::tint(0xFFFFFF, 0.1)));
    EXPECT_TRUE(PixelTransform::needsPixels({1, 1, 1, 1, 0, 0, 0, 10}));
}

}  // namespace
