/*
 * Tests Graphics recording and querying. Each draw call is recorded as a path item, and fill or
 * line style changes start a new item. bounds measures the recorded items, optionally including
 * half the stroke width. hitTest counts only filled areas, and one fill uses the even-odd rule.
 * SVG documents and bitmap fills are recorded as items too, and a callback passed to the
 * constructor fires on changes. boundsOf asserts that bounds finds something before returning the
 * rectangle.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/svg/SvgDocument.hpp"

using namespace platform::display;
using platform::geom::Rectangle;

namespace {

// bounds returns false when there is nothing to measure, and the expectation turns that into a
// test failure.
Rectangle boundsOf(const Graphics& g, bool strokes = false) {
    Rectangle r;
    EXPECT_TRUE(g.bounds(strokes, r));
    return r;
}

// A 40 by 20 document whose only ink is a red square over the left half, x 0..20.
const char* SQUARE_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
                         R"(<path id="left" d="M0 0H20V20H0Z" fill="#ff0000"/></svg>)";

}  // namespace

// An unfilled shape widens the bounds but has no area to hit.
TEST(Graphics, UnfilledRectangleCountsInBoundsButIsNeverHit) {
    Graphics g;
    g.drawRect(0, 0, 140, 140);
    EXPECT_EQ(boundsOf(g), (Rectangle{0, 0, 140, 140}));
    EXPECT_FALSE(g.hitTest(70, 70));
}

// Both rectangles share one fill and one recorded item. Under even-odd, the inner rectangle is a
// hole.
TEST(Graphics, OneFillUsesEvenOddSoInnerRectanglesAreHoles) {
    // A frame: one fill, an outer and an inner rectangle.
    Graphics g;
    g.beginFill(0x000000, 0.7);
    g.drawRect(0, 0, 100, 100);
    g.drawRect(25, 25, 50, 50);
    g.endFill();
    EXPECT_TRUE(g.hitTest(10, 10));
    EXPECT_FALSE(g.hitTest(50, 50));
    ASSERT_EQ(g.items().size(), 1u);
}

// A second beginFill closes the first path and starts another, so the inner square is covered by
// its own fill.
TEST(Graphics, SeparateFillsStaySeparate) {
    Graphics g;
    g.beginFill(0x000000);
    g.drawRect(0, 0, 100, 100);
    g.beginFill(0x333333);
    g.drawRect(25, 25, 50, 50);
    g.endFill();
    EXPECT_TRUE(g.hitTest(50, 50));
    ASSERT_EQ(g.items().size(), 2u);
    const auto& second = std::get<GraphicsPath>(g.items()[1]);
    ASSERT_TRUE(second.fill.has_value());
    EXPECT_EQ(second.fill->color, 0x333333u);
}

// The point (60, 60) lies about 84.9 from the centre, beyond the radius of 65.
TEST(Graphics, CirclesEllipsesAndRoundRects) {
    Graphics g;
    g.beginFill(0, 0.5);
    g.drawCircle(0, 0, 65);
    EXPECT_EQ(boundsOf(g), (Rectangle{-65, -65, 130, 130}));
    EXPECT_TRUE(g.hitTest(0, 60));
    EXPECT_FALSE(g.hitTest(60, 60));  // inside the box, outside the circle

    Graphics r;
    r.beginFill(0xEDEDED);
    r.drawRoundRect(0, 0, 100, 50, 10);  // corner radius 5
    EXPECT_EQ(boundsOf(r), (Rectangle{0, 0, 100, 50}));
    // The corner arc is centred at (5, 5) with radius 5. (0.5, 0.5) is about 6.36 away and falls
    // outside it, while (2, 2) is about 4.24 away and falls inside. (5, 0.5) lies on the straight
    // top edge.
    EXPECT_FALSE(r.hitTest(0.5, 0.5));
    EXPECT_TRUE(r.hitTest(5, 0.5));
    EXPECT_TRUE(r.hitTest(2, 2));

    Graphics e;
    e.beginFill(0);
    e.drawEllipse(10, 20, 40, 10);
    EXPECT_EQ(boundsOf(e), (Rectangle{10, 20, 40, 10}));
}

TEST(Graphics, PathsWithCurvesAndLines) {
    Graphics g;
    g.lineStyle(8, 0xA00000);
    g.moveTo(0, 0);
    // At t = 0.5 the quadratic reaches 0.25·0 + 0.5·100 + 0.25·0 = 50.
    g.curveTo(50, 100, 100, 0);  // peaks at y = 50
    Rectangle r = boundsOf(g);
    EXPECT_DOUBLE_EQ(r.height, 50);
    EXPECT_DOUBLE_EQ(r.width, 100);
    // The stroke of 8 adds 4 on each side: x becomes -4 and the height becomes 50 + 8 = 58.
    Rectangle withStroke = boundsOf(g, true);
    EXPECT_DOUBLE_EQ(withStroke.x, -4);
    EXPECT_DOUBLE_EQ(withStroke.height, 58);
    EXPECT_FALSE(g.hitTest(50, 25));  // a line has no fill

    Graphics cross;
    cross.beginFill(0xFFFFFF, 0.5);
    cross.moveTo(0, 0);
    cross.lineTo(10, 0);
    cross.lineTo(10, 10);
    cross.lineTo(0, 10);
    cross.endFill();  // closed for the fill
    EXPECT_TRUE(cross.hitTest(5, 5));
}

// Changing the line style while the same fill is active still starts a second item. clear empties
// the recording, and bounds then reports nothing.
TEST(Graphics, ClearEmptiesAndStyleChangesSplitRuns) {
    Graphics g;
    g.beginFill(0);
    g.drawRect(0, 0, 10, 10);
    g.lineStyle(2, 0xFF0000, 0);  // alpha 0 line: draws nothing, still recorded
    g.drawRect(20, 0, 10, 10);
    ASSERT_EQ(g.items().size(), 2u);
    EXPECT_EQ(std::get<GraphicsPath>(g.items()[1]).line->alpha, 0);
    g.clear();
    EXPECT_TRUE(g.empty());
    Rectangle r;
    EXPECT_FALSE(g.bounds(true, r));
}

// The document draws at its own 40 by 20 size as a single item, and a null document is ignored.
// Hits land only where the path paints.
TEST(Graphics, SvgDocumentsDrawAtNaturalSizeAndHitOnTheirInk) {
    auto doc = platform::svg::SvgDocument::parse(SQUARE_SVG);
    ASSERT_NE(doc, nullptr);
    Graphics g;
    g.drawSvg(doc);
    g.drawSvg(nullptr);  // nothing
    ASSERT_EQ(g.items().size(), 1u);
    EXPECT_EQ(boundsOf(g), (Rectangle{0, 0, 40, 20}));
    EXPECT_TRUE(g.hitTest(10, 10));
    EXPECT_FALSE(g.hitTest(30, 10));  // inside the document, no ink
}

// The recorded fill holds the very same BitmapData pointer. The 4 by 4 bitmap fills the whole 16
// by 16 rectangle for hitting.
TEST(Graphics, BitmapFillIsRecordedAndHit) {
    auto pixels = std::make_shared<BitmapData>(4, 4, 0xFFFFFFFF);
    Graphics g;
    g.beginBitmapFill(pixels);
    g.drawRect(0, 0, 16, 16);
    g.endFill();
    const auto& path = std::get<GraphicsPath>(g.items()[0]);
    ASSERT_TRUE(path.fill.has_value());
    EXPECT_EQ(path.fill->bitmap, pixels);
    EXPECT_TRUE(g.hitTest(8, 8));
}

// The callback fires once per change. beginFill, drawRect and clear give 3.
TEST(Graphics, ChangesAreReported) {
    int changes = 0;
    Graphics g([&] { ++changes; });
    g.beginFill(0);
    g.drawRect(0, 0, 1, 1);
    g.clear();
    EXPECT_EQ(changes, 3);
}
