/*
 * Checks LevelSetCheck::problems on level sets parsed by LevelSet::read, comparing the full list
 * of problem texts in order. The helpers put each island on one line, so a problem's line is its
 * island's index plus one. The cases cover empty or non-XML input, icons and arrows beyond the
 * island's screen, offsets that overflow, and files listed twice. The last test checks the line
 * numbers the reader records for entries, buttons and arrows, which the problem texts quote.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/gl/levels/LevelSet.hpp"
#include "velmora/gl/levels/LevelSetCheck.hpp"

namespace {

using velmora::gl::levels::LevelSet;
using velmora::gl::levels::LevelSetCheck;

std::vector<std::string> problemsOf(const std::string& text) {
    std::vector<std::string> lines;
    // Problems are turned into their display text so that whole lists compare with EXPECT_EQ,
    // order included.
    for (const auto& problem : LevelSetCheck::problems(LevelSet::read(text))) lines.push_back(problem.text());
    return lines;
}

// One island per line, so a problem's line is its island's.
std::string island(const std::string& levels, const std::string& structure, const std::string& puzzles = "") {
    return "<levelset><levels>" + levels + "</levels><puzzles>" + puzzles + "</puzzles><structure>" + structure +
           "</structure></levelset>\n";
}

const std::string A = "<level file=\"levels/a.xml\"/>";
const std::string B = "<level file=\"levels/b.xml\"/>";

TEST(LevelSetCheck, ASoundSetHasNoProblem) {
    // The corner arrows at (565, 415) and (-565, -415) lie inside the bounds, and the second
    // island's back arrow comes before its node.
    EXPECT_TRUE(problemsOf(island(A, "<node x=\"0\" y=\"0\"/><arrow x=\"565\" y=\"415\"/>") +
                           island(B, "<arrow x=\"-565\" y=\"-415\"/><node x=\"0\" y=\"0\"/>",
                                  "<level file=\"levels/p.xml\"/>") )
                    .empty());
}

TEST(LevelSetCheck, RefusesWhatTheMapCannotBeBuiltOn) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> problems;
    };
    const std::string screen = "'s screen (x -600 to 600, y -450 to 450)";
    // The arrow at (565, 415) passes while a node at (0, 430) fails, so an icon's size counts and
    // not just its centre. The sum 1e308 + 1e308 overflows to inf. The node's problem is listed
    // before the arrow's, though the arrow comes first in the text.
    const std::vector<Case> cases = {
        {"plain text reads as no island", "just some words", {"holds no island (no \"levelset\" element)"}},
        {"an empty file", "", {"holds no island (no \"levelset\" element)"}},
        {"an arrow far away",
         island(A, "<node x=\"0\" y=\"0\"/><arrow x=\"1e308\" y=\"0\"/>"),
         {"line 1: <arrow>: the arrow at (1e+308, 0) reaches outside island 0" + screen}},
        {"offsets that add up to infinity",
         island(A, "<arrow x=\"1e308\" y=\"0\"/><node x=\"1e308\" y=\"0\" position=\"offset\"/>"),
         {"line 1: <node>: \"levels/a.xml\" at (inf, 0) reaches outside island 0" + screen,
          "line 1: <arrow>: the arrow at (1e+308, 0) reaches outside island 0" + screen}},
        {"an icon half off the screen",
         island(A, "<node x=\"0\" y=\"430\"/>"),
         {"line 1: <node>: \"levels/a.xml\" at (0, 430) reaches outside island 0" + screen}},
        {"a puzzle off the screen on the second island",
         island(A, "<node x=\"0\" y=\"0\"/>") +
             island(B, "<node x=\"0\" y=\"0\"/><optional x=\"-600\" y=\"0\"/>", "<level file=\"levels/p.xml\"/>"),
         {"line 2: <optional>: \"levels/p.xml\" at (-600, 0) reaches outside island 1" + screen}},
        {"a level file named twice",
         island(A, "<node x=\"0\" y=\"0\"/>") + island(B + A, "<node x=\"0\" y=\"0\"/><node x=\"100\" y=\"0\"/>"),
         {"line 2: <levels>: \"levels/a.xml\" is listed twice (first on line 1)"}},
        {"a puzzle that is also a level, even unplaced",
         island(A, "<node x=\"0\" y=\"0\"/>", "<level file=\"levels/a.xml\"/>"),
         {"line 1: <puzzles>: \"levels/a.xml\" is listed twice (first on line 1)"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(problemsOf(c.text), c.problems) << c.what;
    }
}

TEST(LevelSetCheck, TheReaderKeepsTheLinesOfEntriesAndPlaces) {
    const auto set = LevelSet::read(
        "<levelset>\n<levels>\n<level file=\"levels/a.xml\"/>\n<level file=\"levels/b.xml\"/>\n</levels>\n"
        "<puzzles/>\n<structure>\n<node x=\"0\" y=\"0\"/>\n<arrow x=\"90\" y=\"0\"/>\n</structure>\n</levelset>\n");
    ASSERT_EQ(set.entries.size(), 2u);
    EXPECT_EQ(set.entries[0].line, 3);
    EXPECT_EQ(set.entries[1].line, 4);
    EXPECT_EQ(set.entries[1].file, "levels/b.xml");
    // An island's line is the line where its levelset element starts.
    EXPECT_EQ(set.islands[0].line, 1);
    EXPECT_EQ(set.islands[0].buttons[0].line, 8);
    EXPECT_EQ(set.islands[0].buttons[0].entryLine, 3);
    EXPECT_EQ(set.islands[0].arrows[0].line, 9);
}

}  // namespace
