/*
 * Tests how SvgPicture sizes, draws and fails. Its natural size comes from width and height, or
 * else from the viewBox. It draws at that size from the user-space origin under the context's
 * current transform. It paints nothing for text that does not parse, or for an image that points
 * at a file.
 */
#include <gtest/gtest.h>

#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/render/SvgPicture.hpp"

using platform::render::SvgPicture;

namespace {

// Two 20-by-20 squares side by side in a 40-by-20 document: red at x 0 and blue at x 20.
const char* kSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
  <rect id="left" x="0" y="0" width="20" height="20" fill="#ff0000"/>
  <rect id="right" x="20" y="0" width="20" height="20" fill="#0000ff"/>
</svg>)";

TEST(SvgPicture, NaturalSizeComesFromTheDocumentOrItsViewBox) {
    SvgPicture sized(kSquare, "square.svg");
    ASSERT_TRUE(sized.ok());
    EXPECT_DOUBLE_EQ(sized.width(), 40);
    EXPECT_DOUBLE_EQ(sized.height(), 20);
    // No width or height is given here, so the size must come from the 140-by-70 viewBox.
    SvgPicture boxed(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 140 70"><rect width="140" height="70"/></svg>)",
        "boxed.svg");
    EXPECT_DOUBLE_EQ(boxed.width(), 140);
    EXPECT_DOUBLE_EQ(boxed.height(), 70);
}

TEST(SvgPicture, DrawsAtNaturalSizeFromTheOriginAndFollowsTheTransform) {
    SvgPicture picture(kSquare, "square.svg");
    auto surface = gfxtest::makeSurface(100, 60);
    auto cr = gfxtest::makeContext(surface.get());
    // Translate by 10, then scale by 2: the 40-by-20 picture covers pixels 10..89 by 10..49. Pixel
    // (20,20) maps back to user (5,5) in the red square, and (80,40) to (35,15) in the blue one.
    cairo_translate(cr.get(), 10, 10);
    cairo_scale(cr.get(), 2, 2);
    picture.draw(cr.get());
    auto ink = gfxtest::inkBox(surface.get());
    EXPECT_EQ(ink.x0, 10);
    EXPECT_EQ(ink.y0, 10);
    EXPECT_EQ(ink.x1, 89);
    EXPECT_EQ(ink.y1, 49);
    EXPECT_EQ(gfxtest::pixel(surface.get(), 20, 20), 0xFFFF0000u);
    EXPECT_EQ(gfxtest::pixel(surface.get(), 80, 40), 0xFF0000FFu);
}

TEST(SvgPicture, TextThatIsNoSvgDrawsNothing) {
    // Empty text, an unclosed tag, plain text and mismatched tags must each give ok() false and a
    // blank surface.
    for (const char* bad : {"", "<svg", "not xml at all", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect></svg>"}) {
        SvgPicture picture(bad, "broken.svg");
        EXPECT_FALSE(picture.ok()) << bad;
        auto surface = gfxtest::makeSurface(10, 10);
        auto cr = gfxtest::makeContext(surface.get());
        picture.draw(cr.get());
        EXPECT_TRUE(gfxtest::inkBox(surface.get()).empty());
    }
}

TEST(SvgPicture, ArtCannotReachFilesOnTheDisk) {
    SvgPicture picture(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
        width="10" height="10"><image width="10" height="10" xlink:href="file:///etc/passwd"/></svg>)",
                       "reach.svg");
    auto surface = gfxtest::makeSurface(10, 10);
    auto cr = gfxtest::makeContext(surface.get());
    picture.draw(cr.get());
    EXPECT_TRUE(gfxtest::inkBox(surface.get()).empty());
}

}  // namespace
