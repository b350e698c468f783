/*
 * Checks that SvgDocument::parse refuses text it cannot hold by returning null and writing a
 * reason into the error string, instead of crashing. nestedGroups builds group nesting of any
 * depth; the other cases give sizes that are zero, tiny, missing, not a number or infinite.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/svg/SvgDocument.hpp"

using platform::svg::SvgDocument;

namespace {

// Art nested `depth` groups deep, with a named path at the bottom.
std::string nestedGroups(int depth) {
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)";
    // Each level adds "<g>" and "</g>", 7 bytes in all, and 64 more covers the path and the
    // closing tag. So a depth of 200 reserves 1464 bytes beyond the opening tag.
    text.reserve(text.size() + static_cast<std::size_t>(depth) * 7 + 64);
    for (int i = 0; i < depth; ++i) text += "<g>";
    text += R"(<path id="deep" d="M0 0H10V10z"/>)";
    for (int i = 0; i < depth; ++i) text += "</g>";
    return text + "</svg>";
}

TEST(SvgDocumentLimits, DeeplyNestedGroupsAreRefusedNotACrash) {
    for (const int depth : {10000, 100000}) {
        std::string error;
        EXPECT_EQ(SvgDocument::parse(nestedGroups(depth), &error), nullptr) << depth;
        // Both depths fail with the same message naming the limit of 256, while 200 levels parse
        // in the next test.
        EXPECT_NE(error.find("nested more than 256 deep"), std::string::npos) << error;
    }
}

TEST(SvgDocumentLimits, ModestNestingStillWorks) {
    auto doc = SvgDocument::parse(nestedGroups(200));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->findPath("deep"), nullptr);
    // A sibling after a deep branch is still walked: the check climbs back out.
    auto siblings = SvgDocument::parse(R"(<svg width="4" height="4"><g><g><g/></g></g><path id="after"/></svg>)");
    ASSERT_NE(siblings, nullptr);
    EXPECT_NE(siblings->findPath("after"), nullptr);
}

TEST(SvgDocumentLimits, SizesThatCannotBeDrawnAreRefused) {
    const char* cases[] = {
        R"(<svg width="1e-300" height="10"/>)",
        R"(<svg width="10" height="1e-300"/>)",
        R"(<svg width="0" height="0"/>)",
        R"(<svg viewBox="0 0 0.001 5"/>)",
        R"(<svg width="10"/>)",
        R"(<svg width="nan" height="10"/>)",
        R"(<svg width="inf" height="inf"/>)",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_EQ(SvgDocument::parse(text, &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // 0.01 on each side still parses, so the refusals above are not a ban on fractional sizes.
    EXPECT_NE(SvgDocument::parse(R"(<svg width="0.01" height="0.01"/>)"), nullptr);
}

}  // namespace
