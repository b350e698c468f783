/*
 * Tests the Pango-based text engine, with the game font registered before each test. It covers
 * font registration, measured extents, wrapping, drawing, colours and styles from markup, and
 * cutting text to a width or height with an ellipsis. Blocks are built from plain text through
 * HtmlMarkup::fromPlain, measured with measure and drawn onto Cairo surfaces. The ink that inkBox
 * finds is then checked against the measured box. The cut test uses letters to compare what
 * shownText keeps with the start of the source text, ignoring the spaces and breaks that relayout
 * moves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/text/HtmlMarkup.hpp"
#include "platform/text/PangoTextEngine.hpp"

using platform::text::HtmlMarkup;
using platform::text::PangoTextEngine;
using platform::text::TextBlock;

namespace {

class PangoTextEngineTest : public ::testing::Test {
protected:
    // Registration is asserted in SetUp, so a missing font file stops each test here instead of
    // producing misleading measurements later.
    void SetUp() override { ASSERT_TRUE(engine.addFontFile(gfxtest::fontFile())); }

    // The size defaults to 16, and wrap and cut are left at TextBlock's defaults, so tests set
    // those fields themselves when they need them.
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
    // A failed add leaves the family list as it was, holding only the font registered in SetUp.
    EXPECT_EQ(engine.families().size(), 1u);
}

TEST_F(PangoTextEngineTest, RegisteringTheSameFileAgainChangesNothing) {
    // Adding the same file again still reports success but adds no second family.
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
    // Adding a word keeps the height of one line, two lines come within a pixel of double, and CR
    // LF counts as one break, not two.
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
    // With everything scaled, tripling the size should triple both extents to within 2%.
    EXPECT_NEAR(large.width / small.width, 3.0, 0.02);
    EXPECT_NEAR(large.height / small.height, 3.0, 0.02);
}

TEST_F(PangoTextEngineTest, WrapsAtTheGivenWidth) {
    TextBlock b = block("The quick brown fox jumps over the lazy dog again and again");
    auto single = engine.measure(b);
    b.wrapWidth = 120;
    auto wrapped = engine.measure(b);
    EXPECT_LE(wrapped.width, 120);
    // At least three lines are required, less one pixel for rounding.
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
        // The ink may start one pixel left of the origin, from antialiasing or side bearing, but
        // it must not start above the origin.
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
    // The same glyph appears twice: the first inside a red font tag, the second in the block's own
    // blue. Each colour must then fill more than 100 nearly opaque pixels.
    b.markup = HtmlMarkup::fromHtml("<font color=\"#ff0000\">\xE2\x96\x88</font>\xE2\x96\x88");
    auto surface = gfxtest::makeSurface(200, 100);
    auto cr = gfxtest::makeContext(surface.get());
    engine.draw(cr.get(), b, 0, 0);
    // The threshold of 250 keeps only nearly opaque ink, whose colour antialiasing has not blended
    // with the background.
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
    // Ink is counted above alpha 128. Bold must add more than 15% to it, and underline more than
    // 10%.
    EXPECT_GT(inkOf(bold), base * 1.15);
    EXPECT_GT(inkOf(underlined), base * 1.1);
}

// What a cut keeps: the text up to its ellipsis without its breaks and
// spaces, which lines move about.
std::string letters(const std::string& text) {
    // These multi-byte sequences are removed whole, so their bytes are never counted as letters.
    // std::isspace then drops ASCII whitespace, vertical tab included.
    static const std::vector<std::string> breaks{"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xA6"};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool skipped = false;
        for (const auto& b : breaks) {
            if (text.compare(i, b.size(), b) == 0) {
                // This skips the rest of the matched sequence, and the loop's ++i then steps past
                // its last byte.
                i += b.size() - 1;
                skipped = true;
                break;
            }
        }
        if (!skipped && !std::isspace(static_cast<unsigned char>(text[i]))) out += text[i];
    }
    return out;
}

std::string joined(const std::string& line, int count, const std::string& separator) {
    std::string out;
    // The separator goes only between copies, so count copies get count-1 separators.
    for (int i = 0; i < count; ++i) out += (i ? separator : "") + line;
    return out;
}

struct CutCase {
    const char* name;
    std::string text;
    double wrapWidth;  // negative: one line a paragraph, cut at the width
    // A value of -1 on either axis means no cut on that axis, and only non-negative values are
    // checked below.
    double cutWidth;
    double cutHeight;
};

// A text cut to its room keeps what fits there and ends in an ellipsis,
// whatever breaks its lines: within a paragraph, at the end of one (where
// Pango's own cut at a height would drop the paragraphs after it without
// a sign), or at a forced break inside one.
TEST_F(PangoTextEngineTest, ACutTextKeepsWhatFitsAndEndsInAnEllipsis) {
    const std::string prose = "Monsters queue outside the hospital until a ward of their colour has a free bed. ";
    const std::string line = "A short line.";
    const std::vector<CutCase> cases{
        {"one line at a width", joined("Patients waiting", 8, " "), -1, 150, -1},
        {"a word at a width", std::string(200, 'W'), -1, 150, -1},
        {"prose at a height", joined(prose, 6, ""), 200, -1, 60},
        {"paragraphs ending on the last line kept", joined(line, 10, "\n"), 200, -1, 60},
        {"paragraphs of CR LF", joined(line, 10, "\r\n"), 200, -1, 60},
        {"paragraph separators", joined(line, 10, "\xE2\x80\xA9"), 200, -1, 60},
        {"line separators", joined(line, 10, "\xE2\x80\xA8"), 200, -1, 60},
        {"vertical tabs", joined(line, 10, "\x0B"), 200, -1, 60},
        {"next-line characters", joined(line, 10, "\xC2\x85"), 200, -1, 60},
        {"a word longer than the lines", std::string(300, 'W'), 200, -1, 60},
        {"a height below one line", joined(prose, 2, ""), 200, -1, 5},
    };
    // The height of one line with an ascender and a descender, used as the slack on the height
    // checks. For the case with height 5 it lifts the upper bound to a full line.
    const double lineHeight = engine.measure(block("Wy")).height;
    for (const auto& c : cases) {
        // SCOPED_TRACE labels every failure inside this loop with the case name.
        SCOPED_TRACE(c.name);
        TextBlock b = block(c.text);
        b.wrapWidth = c.wrapWidth;
        const auto whole = engine.measure(b);
        b.cutWidth = c.cutWidth;
        b.cutHeight = c.cutHeight;
        // The block is measured once without the cut and once with it, so cut must go from false
        // to true.
        const auto cut = engine.measure(b);
        const std::string shown = engine.shownText(b);
        EXPECT_FALSE(whole.cut);
        EXPECT_TRUE(cut.cut);
        ASSERT_GE(shown.size(), 3u);
        // The ellipsis is three bytes in UTF-8, so the shown text must end in exactly those bytes.
        EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6") << shown;
        const std::string kept = letters(shown);
        EXPECT_FALSE(kept.empty()) << shown;
        // rfind(kept, 0) == 0 means kept is a prefix of the source letters: nothing is reordered
        // or invented, and only the tail is dropped.
        EXPECT_EQ(letters(c.text).rfind(kept, 0), 0u) << shown;
        if (c.cutWidth >= 0) {
            EXPECT_LE(cut.width, c.cutWidth);
            // As much as fits is kept: less than a letter and the ellipsis short.
            EXPECT_GT(cut.width, c.cutWidth - 2 * b.size);
        }
        if (c.cutHeight >= 0) {
            // At least one line, else as many as fit.
            EXPECT_LE(cut.height, std::max(c.cutHeight, lineHeight) + 1e-6);
            // The lower bound means no whole line of room is left unused.
            EXPECT_GT(cut.height, c.cutHeight - lineHeight);
            EXPECT_LE(cut.width, c.wrapWidth);
        }
        // The ellipsis is drawn: the cut text draws inside its box.
        auto surface = gfxtest::makeSurface(400, 200);
        auto cr = gfxtest::makeContext(surface.get());
        engine.draw(cr.get(), b, 0, 0);
        const auto ink = gfxtest::inkBox(surface.get());
        ASSERT_FALSE(ink.empty());
        // The +1 lets antialiasing spill one pixel past the measured extent, which int()
        // truncates.
        EXPECT_LE(ink.x1, int(cut.width) + 1);
        EXPECT_LE(ink.y1, int(cut.height) + 1);
    }
}

TEST_F(PangoTextEngineTest, ATextThatFitsItsCutIsWhole) {
    TextBlock b = block("Patients waiting");
    const auto whole = engine.measure(b);
    // One pixel spare on each axis means the cut never triggers, so shownText returns the text
    // unchanged and without an ellipsis.
    b.cutWidth = whole.width + 1;
    EXPECT_FALSE(engine.measure(b).cut);
    EXPECT_EQ(engine.shownText(b), "Patients waiting");
    b.wrapWidth = 300;
    b.cutWidth = -1;
    b.cutHeight = whole.height + 1;
    EXPECT_FALSE(engine.measure(b).cut);
    EXPECT_EQ(engine.shownText(b), "Patients waiting");
}

}  // namespace
