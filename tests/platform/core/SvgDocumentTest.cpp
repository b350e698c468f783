/*
 * Parses fixed SVG text with SvgDocument and checks what it reports. The checks cover the natural
 * size from width, height or viewBox, and the element tree walked in document order. They also
 * cover findPath on duplicate and missing ids, recolouring into a separate document, errors for
 * bad text, and hit tests against the drawn pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/svg/SvgDocument.hpp"

using platform::svg::SvgDocument;
using platform::svg::SvgElement;

namespace {

// Two paths share the id tuft, one inside the group and one at top level, so findPath must choose
// between duplicates. The text and the rect are kinds the walk treats differently from paths.
const char* TUFT_SVG = R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64px" height="32" viewBox="0 0 128 64">
  <g id="layer">
    <text id="label">hi</text>
    <path id="tuft" style="fill:#00ff00;stroke:none" d="M0 0H64V32H0Z"/>
    <g id="inner"><path id="blade" d="M0 0H1V1Z"/></g>
  </g>
  <path id="tuft" d="M0 0H2V2Z"/>
  <rect width="1" height="1"/>
</svg>)";

}  // namespace

TEST(SvgDocument, NaturalSizeFromWidthAndHeightOrViewBox) {
    auto doc = SvgDocument::parse(TUFT_SVG);
    ASSERT_NE(doc, nullptr);
    // width and height take precedence over the viewBox: 64px and 32 give 64 x 32, even though the
    // viewBox is 128 x 64. The px suffix is accepted.
    EXPECT_DOUBLE_EQ(doc->width(), 64);
    EXPECT_DOUBLE_EQ(doc->height(), 32);
    EXPECT_EQ(doc->naturalBounds(), (platform::geom::Rectangle{0, 0, 64, 32}));

    // With no width or height, the viewBox's last two numbers give the size; both a space and a
    // comma work as separators.
    auto viewBoxOnly = SvgDocument::parse(R"(<svg viewBox="0 0 300,150"/>)");
    ASSERT_NE(viewBoxOnly, nullptr);
    EXPECT_DOUBLE_EQ(viewBoxOnly->width(), 300);
    EXPECT_DOUBLE_EQ(viewBoxOnly->height(), 150);
}

TEST(SvgDocument, WalksElementsInDocumentOrder) {
    auto doc = SvgDocument::parse(TUFT_SVG);
    ASSERT_NE(doc, nullptr);
    const auto& top = doc->elements();
    ASSERT_EQ(top.size(), 2u);  // the rect is not walked
    EXPECT_EQ(top[0].kind, SvgElement::Kind::Group);
    ASSERT_EQ(top[0].children.size(), 3u);
    EXPECT_EQ(top[0].children[0].kind, SvgElement::Kind::Text);
    EXPECT_EQ(top[0].children[1].id, "tuft");
    EXPECT_EQ(top[0].children[2].children[0].id, "blade");
    // Depth-first: the tuft inside the group comes before the one after it.
    EXPECT_EQ(doc->findPath("tuft"), &top[0].children[1]);
    EXPECT_EQ(doc->findPath("blade"), &top[0].children[2].children[0]);
    EXPECT_EQ(doc->findPath("label"), nullptr);  // texts are skipped
    EXPECT_EQ(doc->findPath("none"), nullptr);
}

TEST(SvgDocument, RecolouringGivesANewDocument) {
    auto doc = SvgDocument::parse(TUFT_SVG);
    ASSERT_NE(doc, nullptr);
    std::string before = doc->toXml();
    auto black = doc->withPathFill("tuft", 0x000000);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(doc->toXml(), before);
    EXPECT_NE(black->version(), doc->version());
    const std::string& xml = black->toXml();
    EXPECT_NE(xml.find(R"(fill="#000000")"), std::string::npos);
    // The style's fill is replaced by a fill attribute, while the other style properties, such as
    // stroke:none, stay.
    EXPECT_EQ(xml.find("fill:#00ff00"), std::string::npos);
    EXPECT_NE(xml.find("stroke:none"), std::string::npos);
    EXPECT_DOUBLE_EQ(black->width(), 64);
    EXPECT_EQ(doc->withPathFill("missing", 0), nullptr);
}

TEST(SvgDocument, BadTextGivesNullWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason is a word the error must contain: broken or empty XML, a root other than svg,
    // and a width given in percent.
    const Case cases[] = {
        {"", "XML"},
        {"<svg width='10' height='10'>", "XML"},
        {"<html/>", "<svg>"},
        {"<svg width='10%'/>", "width"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(SvgDocument::parse(c.text, &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(SvgDocument, HitTestUsesTheArtsPixels) {
    auto doc = SvgDocument::parse(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><circle cx="10" cy="10" r="5"/></svg>)");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->hitTest(10, 10));
    // (1, 1) is inside the 20 x 20 canvas but outside the circle of radius 5 centred at (10, 10).
    // The next two points lie outside the canvas.
    EXPECT_FALSE(doc->hitTest(1, 1));
    EXPECT_FALSE(doc->hitTest(-1, 10));
    EXPECT_FALSE(doc->hitTest(25, 10));
}

TEST(SvgDocument, HugeArtIsHitTestedWithoutHugeMemory) {
    auto doc = SvgDocument::parse(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e9" height="1e9"><rect width="5e8" height="1e9"/></svg>)");
    ASSERT_NE(doc, nullptr);
    // The rect covers x below 5e8. A raster at the natural size would need 1e18 pixels, so these
    // checks pass only if hitTest does not draw the whole art at 1e9 x 1e9.
    EXPECT_TRUE(doc->hitTest(1e8, 1e8));
    EXPECT_FALSE(doc->hitTest(9e8, 1e8));
}
