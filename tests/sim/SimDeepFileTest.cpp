// A level file or level set nested far deeper than any reader looks is read
// like any other: every walk over its elements goes by the document's links,
// not by calls, so no depth overflows the stack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestData.hpp"
#include "sim/SimRun.hpp"
#include "sim/TextEncoding.hpp"

namespace {

namespace fs = std::filesystem;
using sim_test::sim;

// `depth` elements, each inside the one before, with a text that is no
// UTF-8 at the bottom, in a "message" the readers never look for there.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += "<message>deep\xFF</message>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

// Inserts `what` before the last "</" of the file (its root's or its last
// island's end).
void insertAtEnd(const fs::path& file, const std::string& what) {
    std::string text = test_data::readFile(file.string());
    text.insert(text.rfind("</"), what + "\n");
    std::ofstream(file, std::ios::binary) << text;
}

constexpr int DEPTH = 30000;

TEST(SimDeepFile, ALevelFileOfThirtyThousandNestedElementsIsCheckedNotACrash) {
    const std::string level = "levels/island2/level_2.xml";
    const auto problems = sim::invalidUtf8InLevelFile(level, "<level>" + nested(DEPTH) + "</level>");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_EQ(problems[0].element, "message");

    const fs::path root = fs::temp_directory_path() / ("quillory-deep-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(test_data::dataPath("content/valid"), root, fs::copy_options::recursive);
    insertAtEnd(root / level, nested(DEPTH));
    insertAtEnd(root / "levels/level_select.xml", nested(DEPTH));
    const auto validate = sim({"validate", "--assets", root.string()});
    const auto play = sim({"level", (root / level).string(), "--seed", "ABCDEFGH"});
    fs::remove_all(root);

    // The one problem is the bytes at the bottom; the game reads the rest.
    EXPECT_EQ(validate.status, 1) << validate.out << validate.err;
    EXPECT_NE(validate.out.find(level + ": line "), std::string::npos) << validate.out;
    EXPECT_NE(validate.out.find(": <message>: the text "), std::string::npos) << validate.out;
    EXPECT_NE(validate.out.find(" holds bytes that are no UTF-8"), std::string::npos) << validate.out;
    EXPECT_EQ(play.status, 0) << play.err;
}

}  // namespace
