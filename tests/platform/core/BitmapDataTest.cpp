#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/BitmapData.hpp"

using namespace platform::display;

namespace {

cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> pngOf(const BitmapData& b) {
    std::vector<unsigned char> bytes;
    cairo_surface_write_to_png_stream(b.surface(), collect, &bytes);
    return bytes;
}

// Premultiplied storage loses a little precision at partial alpha.
void expectPixelNear(std::uint32_t actual, std::uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF);
        int e = static_cast<int>((expected >> shift) & 0xFF);
        EXPECT_NEAR(a, e, 1) << std::hex << actual << " vs " << expected;
    }
}

}  // namespace

TEST(BitmapData, PixelsRoundTripUnpremultiplied) {
    BitmapData b(3, 2, 0xFF102030);
    EXPECT_EQ(b.width(), 3);
    EXPECT_EQ(b.height(), 2);
    EXPECT_EQ(b.getPixel32(2, 1), 0xFF102030u);
    b.setPixel32(1, 1, 0x80FF0000);
    EXPECT_EQ(b.getPixel32(1, 1), 0x80FF0000u);
    EXPECT_EQ(b.getPixel32(-1, 0), 0u);
    EXPECT_EQ(b.getPixel32(3, 0), 0u);
    b.setPixel32(9, 9, 0xFFFFFFFF);  // ignored
}

TEST(BitmapData, CloneIsIndependent) {
    BitmapData b(2, 2, 0xFF00FF00);
    auto c = b.clone();
    c->setPixel32(0, 0, 0xFF0000FF);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(c->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(c->getPixel32(1, 1), 0xFF00FF00u);
}

TEST(BitmapData, ColorTransformWorksOnUnpremultipliedColour) {
    // A half-transparent particle tinted like the cured glow: (0.8, 0.8, 0, 1).
    BitmapData b(2, 1, 0x80C8C8C8);
    platform::geom::ColorTransform glow;
    glow.redMultiplier = 0.8;
    glow.greenMultiplier = 0.8;
    glow.blueMultiplier = 0;
    b.colorTransform({0, 0, 1, 1}, glow);
    expectPixelNear(b.getPixel32(0, 0), 0x80A0A000u);
    expectPixelNear(b.getPixel32(1, 0), 0x80C8C8C8u);  // outside the rectangle
}

TEST(BitmapData, CopyPixelsClipsToBothImages) {
    BitmapData src(4, 4, 0xFFFF0000);
    BitmapData dst(4, 4, 0x00000000);
    dst.copyPixels(src, {0, 0, 4, 4}, {2, 2});
    EXPECT_EQ(dst.getPixel32(1, 1), 0u);
    EXPECT_EQ(dst.getPixel32(3, 3), 0xFFFF0000u);
    dst.copyPixels(src, {-5, -5, 1, 1}, {0, 0});  // nothing to copy
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
}

TEST(BitmapData, PngLoadsAndBadBytesGiveNull) {
    BitmapData b(5, 3, 0x80336699);
    auto bytes = pngOf(b);
    auto loaded = BitmapData::fromPng(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 5);
    EXPECT_EQ(loaded->height(), 3);
    EXPECT_EQ(loaded->getPixel32(4, 2) >> 24, 0x80u);

    const std::vector<unsigned char> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_EQ(BitmapData::fromPng(garbage), nullptr);
    EXPECT_EQ(BitmapData::fromPng({}), nullptr);
    std::vector<unsigned char> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    EXPECT_EQ(BitmapData::fromPng(truncated), nullptr);
}

TEST(BitmapData, VersionChangesWithThePixels) {
    BitmapData b(1, 1);
    auto v = b.version();
    b.setPixel32(0, 0, 0xFFFFFFFF);
    EXPECT_NE(b.version(), v);
}

TEST(BitmapData, ImpossibleSizesGiveOnePixel) {
    BitmapData b(1 << 20, 1 << 20);
    EXPECT_EQ(b.width(), 1);
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
}

TEST(BitmapData, NonsenseRectanglesCopyNothing) {
    BitmapData src(2, 2, 0xFFFFFFFF);
    BitmapData dst(2, 2);
    const double nan = std::nan("");
    dst.copyPixels(src, {nan, 0, 2, 2}, {1e300, -1e300});
    dst.copyPixels(src, {-1e300, -1e300, 1e300, 1e300}, {nan, nan});
    dst.colorTransform({nan, nan, nan, nan}, platform::geom::ColorTransform::tint(0xFF0000, 1));
    EXPECT_EQ(dst.getPixel32(1, 1), 0u);
}
