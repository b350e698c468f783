#include <gtest/gtest.h>

#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/text/HtmlMarkup.hpp"
#include "platform/text/PangoTextEngine.hpp"

using platform::text::HtmlMarkup;
using platform::text::PangoTextEngine;
using platform::text::TextBlock;

namespace {

class PangoTextEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.addFontFile(gfxtest::fontFile())); }

    TextBlock block(const std::string& plain, double size = 16) {
        TextBlock b;
        b.markup = HtmlMarkup::fromPlain(plain);
        b.font = "Lato";
        b.size = size;
        return b;
    }

    PangoTextEngine engine;
};

TEST_F(PangoTextEngineTest, RegistersTheGameFontFamily) {
    ASSERT_FALSE(engine.families().empty());
    EXPECT_EQ(engine.families().front(), "Lato");
}

TEST_F(PangoTextEngineTest, RefusesAFileThatIsNoFont) {
    EXPECT_FALSE(engine.addFontFile("/nonexistent/font.ttf"));
    EXPECT_EQ(engine.families().size(), 1u);
}

TEST_F(PangoTextEngineTest, RegisteringTheSameFileAgainChangesNothing) {
    EXPECT_TRUE(engine.addFontFile(gfxtest::fontFile()));
    EXPECT_EQ(engine.families().size(), 1u);
}

TEST_F(PangoTextEngineTest, LongerTextMeasuresWiderAndLinesStack) {
    auto one = engine.measure(block("Hello"));
    auto longer = engine.measure(block("Hello world"));
    auto two = engine.measure(block("Hello\nworld"));
    auto crlf = engine.measure(block("Hello\r\nworld"));
    EXPECT_GT(one.width, 20);
    EXPECT_GT(longer.width, one.width * 1.5);
    EXPECT_DOUBLE_EQ(longer.height, one.height);
    EXPECT_NEAR(two.height, 2 * one.height, 1.0);
    EXPECT_DOUBLE_EQ(crlf.height, two.height);
    // A 16-pixel font sets lines of about 19 pixels.
    EXPECT_GT(one.height, 16);
    EXPECT_LT(one.height, 24);
}

TEST_F(PangoTextEngineTest, SizeScalesTheExtentInProportion) {
    auto small = engine.measure(block("Patients waiting", 16));
    auto large = engine.measure(block("Patients waiting", 48));
    EXPECT_NEAR(large.width / small.width, 3.0, 0.02);
    EXPECT_NEAR(large.height / small.height, 3.0, 0.02);
}

TEST_F(PangoTextEngineTest, WrapsAtTheGivenWidth) {
    TextBlock b = block("The quick brown fox jumps over the lazy dog again and again");
    auto single = engine.measure(b);
    b.wrapWidth = 120;
    auto wrapped = engine.measure(b);
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, 3 * single.height - 1);
    // A word longer than the width is broken rather than overflowing.
    TextBlock word = block("Supercalifragilisticexpialidocious");
    word.wrapWidth = 50;
    EXPECT_LE(engine.measure(word).width, 50);
}

TEST_F(PangoTextEngineTest, DrawnInkStaysInsideTheMeasuredBoxAtAnyScale) {
    TextBlock b = block("Quill gyp", 16);
    auto extent = engine.measure(b);
    for (double scale : {1.0, 1.5, 2.0}) {
        auto surface = gfxtest::makeSurface(400, 200);
        auto cr = gfxtest::makeContext(surface.get());
        cairo_scale(cr.get(), scale, scale);
        engine.draw(cr.get(), b, 10, 10);
        auto ink = gfxtest::inkBox(surface.get());
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.x0, int(10 * scale) - 1) << scale;
        EXPECT_GE(ink.y0, int(10 * scale)) << scale;
        EXPECT_LE(ink.x1, int((10 + extent.width) * scale) + 1) << scale;
        EXPECT_LE(ink.y1, int((10 + extent.height) * scale) + 1) << scale;
        // The ink fills most of the measured width, so the box is not loose.
        EXPECT_GT(ink.x1 - ink.x0, int(extent.width * scale * 0.85)) << scale;
    }
}

TEST_F(PangoTextEngineTest, DrawsInTheFormatColourAndMarkupColours) {
    TextBlock b;
    b.font = "Lato";
    b.size = 48;
    b.color = 0x0000FF;
    b.markup = HtmlMarkup::fromHtml("<font color=\"#ff0000\">\xE2\x96\x88</font>\xE2\x96\x88");
    auto surface = gfxtest::makeSurface(200, 100);
    auto cr = gfxtest::makeContext(surface.get());
    engine.draw(cr.get(), b, 0, 0);
    auto ink = gfxtest::inkBox(surface.get(), 250);
    ASSERT_FALSE(ink.empty());
    long red = 0;
    long blue = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            auto p = gfxtest::pixel(surface.get(), x, y);
            if (gfxtest::alphaOf(p) < 250) continue;
            if (gfxtest::redOf(p) > 240 && gfxtest::blueOf(p) < 15) ++red;
            if (gfxtest::blueOf(p) > 240 && gfxtest::redOf(p) < 15) ++blue;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
}

TEST_F(PangoTextEngineTest, BoldAndUnderlineAddInk) {
    auto inkOf = [&](const TextBlock& b) {
        auto surface = gfxtest::makeSurface(300, 60);
        auto cr = gfxtest::makeContext(surface.get());
        engine.draw(cr.get(), b, 0, 0);
        return gfxtest::inkBox(surface.get(), 128).count;
    };
    TextBlock plain = block("Action Phase", 16);
    TextBlock bold = plain;
    bold.markup = HtmlMarkup::fromHtml("<b>Action Phase</b>");
    TextBlock underlined = plain;
    underlined.underline = true;
    long base = inkOf(plain);
    EXPECT_GT(inkOf(bold), base * 1.15);
    EXPECT_GT(inkOf(underlined), base * 1.1);
}

}  // namespace
