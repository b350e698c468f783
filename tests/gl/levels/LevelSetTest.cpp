#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "velmora/Trace.hpp"
#include "velmora/gl/levels/LevelSet.hpp"

namespace {

using velmora::gl::Point;
using velmora::gl::levels::IslandArrow;
using velmora::gl::levels::LevelSet;
using velmora::gl::levels::LevelSetError;

// Collects trace lines while it lives.
struct Traces {
    Traces() {
        previous = velmora::setTraceSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~Traces() { velmora::setTraceSink(previous); }
    std::vector<std::string> lines;
    velmora::TraceSink previous;
};

// One island: its levels, puzzles and structure children.
std::string island(const std::string& levels, const std::string& puzzles, const std::string& structure) {
    return "<levelset><levels>" + levels + "</levels><puzzles>" + puzzles + "</puzzles><structure>" + structure +
           "</structure></levelset>\n";
}

std::string level(const std::string& file, const std::string& extra = "") {
    return "<level file=\"levels/" + file + ".xml\"" + extra + "/>";
}

std::string node(double x, double y, const std::string& extra = "") {
    return "<node x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"" + extra + "/>";
}

std::string problemOf(const std::string& text) {
    try {
        LevelSet::read(text);
    } catch (const LevelSetError& e) {
        EXPECT_EQ(std::string(e.what()), "levels/level_select.xml: " + e.problem());
        return e.problem();
    }
    return "";
}

const std::string ONE = island(level("a"), "", node(0, 0));

TEST(LevelSetReader, CommentsAndDeclarationsAtTheTopAreSkippedAnyOtherElementIsRefused) {
    const auto set = LevelSet::read("<?xml version=\"1.0\"?>\n<!-- the islands -->\n" + ONE + "<!-- two -->" + ONE);
    EXPECT_EQ(set.numSets(), 2);
    EXPECT_EQ(problemOf(ONE + "<island/>"), "Invalid format!");
    EXPECT_EQ(problemOf("<levels/>" + ONE), "Invalid format!");
}

TEST(LevelSetReader, PuzzlesMayBeEmptyButNotMissing) {
    EXPECT_EQ(
        problemOf("<levelset><levels>" + level("a") + "</levels><structure>" + node(0, 0) + "</structure></levelset>"),
        "The \"levels\", \"puzzle\", and \"structure\" not all present.");
    EXPECT_EQ(LevelSet::read(island(level("a"), "", node(0, 0))).numSets(), 1);
}

TEST(LevelSetReader, TheLastStructureIsRead) {
    const auto set =
        LevelSet::read("<levelset><levels>" + level("a") + level("b") + "</levels><puzzles/>" + "<structure>" +
                       node(1, 1) + "</structure><structure>" + node(5, 5) + node(9, 9) + "</structure></levelset>");
    ASSERT_EQ(set.islands[0].buttons.size(), 2u);
    EXPECT_EQ(set.islands[0].buttons[0].position, (Point{5, 5}));
    EXPECT_EQ(set.islands[0].buttons[1].file, "levels/b.xml");
}

TEST(LevelSetReader, ExtraEntriesAreUnusedAndExtraNodesStopTheStructureOnce) {
    const auto extra = LevelSet::read(island(level("a") + level("b") + level("c"), "", node(0, 0) + node(10, 0)));
    EXPECT_EQ(extra.statuses.size(), 2u);
    EXPECT_FALSE(extra.statuses.count("levels/c.xml"));

    Traces traces;
    const auto set = LevelSet::read(
        ONE + island(level("b"), "", node(0, 0) + node(10, 0) + node(20, 0) + "<arrow x=\"30\" y=\"0\"/>"));
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_NE(traces.lines[0].find("LevelSet.cpp:"), std::string::npos);
    EXPECT_NE(traces.lines[0].find(": WARNING: Not enough levels defined for the structure. Island: 2"),
              std::string::npos);
    EXPECT_EQ(set.islands[1].path.size(), 1u);
    EXPECT_TRUE(set.islands[1].arrows.empty());
    EXPECT_FALSE(set.levelArrows.count(1));
}

TEST(LevelSetReader, TooFewPuzzlesSkipsTheOptionalWithATrace) {
    Traces traces;
    const auto set =
        LevelSet::read(island(level("a") + level("b"), "", node(0, 0) + "<optional x=\"5\" y=\"5\"/>" + node(10, 0)));
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_NE(traces.lines[0].find(": Not enough puzzles defined for the structure."), std::string::npos);
    EXPECT_EQ(set.islands[0].buttons.size(), 2u);
}

TEST(LevelSetReader, DefaultNamesCountEveryEntry) {
    const auto set = LevelSet::read(
        island(level("a") + level("b", " name=\"Bee\"") + level("c"), level("p") + level("q"),
               node(0, 0) + "<optional x=\"1\" y=\"9\"/><optional x=\"2\" y=\"9\"/>" + node(10, 0) + node(20, 0)));
    EXPECT_EQ(set.statuses.at("levels/a.xml")->name, "1");
    EXPECT_EQ(set.statuses.at("levels/b.xml")->name, "Bee");
    EXPECT_EQ(set.statuses.at("levels/c.xml")->name, "3");
    EXPECT_EQ(set.statuses.at("levels/p.xml")->name, "A");
    EXPECT_EQ(set.statuses.at("levels/q.xml")->name, "B");
}

TEST(LevelSetReader, TutorialsAreTheEntriesNamedTutorial) {
    const auto set = LevelSet::read(island("<tutorial file=\"levels/tutorial_one.xml\" name=\"Start\"/>" + level("a"),
                                           "", node(0, 0) + node(9, 0)));
    const auto& buttons = set.islands[0].buttons;
    EXPECT_TRUE(buttons[0].tutorial);
    EXPECT_EQ(buttons[0].name, "Start");
    EXPECT_FALSE(buttons[1].tutorial);
    EXPECT_TRUE(set.statuses.at("levels/tutorial_one.xml")->tutorial);
}

TEST(LevelSetReader, NodesChainAndOptionalsHangFromTheLastPoint) {
    // node A, optional P, node B.
    const auto set = LevelSet::read(
        island(level("a") + level("b"), level("p"), node(0, 0) + "<optional x=\"0\" y=\"50\"/>" + node(100, 0)));
    const auto& a = *set.statuses.at("levels/a.xml");
    const auto& b = *set.statuses.at("levels/b.xml");
    const auto& p = *set.statuses.at("levels/p.xml");
    EXPECT_EQ(a.allowsAccessTo, (std::vector<std::string>{"levels/b.xml", "levels/p.xml"}));
    EXPECT_EQ(a.nextLevel, "levels/b.xml");
    EXPECT_TRUE(a.allowedAccess);
    EXPECT_FALSE(b.allowedAccess);
    EXPECT_FALSE(b.nextLevel);
    EXPECT_FALSE(p.nextLevel);
    EXPECT_TRUE(p.optional);
    EXPECT_FALSE(p.allowedAccess);
    EXPECT_TRUE(p.newLevel);
    EXPECT_FALSE(p.completed);
    ASSERT_EQ(set.islands[0].path.size(), 2u);
    EXPECT_EQ(set.islands[0].path[0].optionals, (std::vector<Point>{{0, 50}}));
}

TEST(LevelSetReader, AnOptionalAfterAnArrowHangsFromTheArrowAndIsOpenedByTheNode) {
    // node A, arrow X, optional P.
    const auto set = LevelSet::read(
        island(level("a"), level("p"),
               node(0, 0) + "<arrow x=\"100\" y=\"0\"/>" + "<optional x=\"10\" y=\"20\" position=\"offset\"/>"));
    const auto& path = set.islands[0].path;
    ASSERT_EQ(path.size(), 2u);
    EXPECT_TRUE(path[0].optionals.empty());
    EXPECT_EQ(path[1].optionals, (std::vector<Point>{{110, 20}}));
    EXPECT_EQ(set.statuses.at("levels/a.xml")->allowsAccessTo, (std::vector<std::string>{"levels/p.xml"}));
    EXPECT_EQ(set.levelArrows.at(0), (IslandArrow{100, 0, "levels/a.xml"}));
}

TEST(LevelSetReader, OffsetsFollowThePathNotTheOptionals) {
    const auto set = LevelSet::read(island(
        level("a") + level("b"), level("p"),
        node(10, 20) + "<optional x=\"5\" y=\"5\" position=\"offset\"/>" + node(100, 0, " position=\"offset\"")));
    EXPECT_EQ(set.islands[0].buttons[1].position, (Point{15, 25}));
    EXPECT_EQ(set.islands[0].buttons[2].position, (Point{110, 20}));
}

TEST(LevelSetReader, AnArrowBeforeAnyNodeIsABackArrowAndTheLaterArrowIsKept) {
    const auto set = LevelSet::read(
        island(level("a"), "", "<arrow x=\"0\" y=\"300\"/>" + node(0, 0) + "<arrow x=\"0\" y=\"-300\"/>"));
    const auto& arrows = set.islands[0].arrows;
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_FALSE(arrows[0].arrow.isForward());
    EXPECT_EQ(arrows[1].arrow.requiredLevel, "levels/a.xml");
    EXPECT_EQ(set.levelArrows.at(0), arrows[1].arrow);
    EXPECT_TRUE(set.statuses.at("levels/a.xml")->allowedAccess);
}

TEST(LevelSetReader, APathPointOnThePreviousOneFailsAfterTheStructureAnOptionalMayShareIt) {
    Traces traces;
    // The puzzle shortage is traced before the overlap fails: the whole
    // structure is read first.
    EXPECT_EQ(problemOf(island(level("a") + level("b"), "", node(5, 5) + node(5, 5) + "<optional x=\"1\" y=\"1\"/>")),
              "Two levels cannot be on top of each other!");
    EXPECT_EQ(traces.lines.size(), 1u);
    EXPECT_EQ(problemOf(island(level("a"), "", node(5, 5) + "<arrow x=\"0\" y=\"0\" position=\"offset\"/>")),
              "Two levels cannot be on top of each other!");
    EXPECT_NO_THROW(LevelSet::read(island(level("a"), level("p"), node(5, 5) + "<optional x=\"5\" y=\"5\"/>")));
}

TEST(LevelSetReader, ADuplicateFileReplacesTheEarlierStatus) {
    const auto set = LevelSet::read(ONE + island(level("a", " name=\"again\""), "", node(0, 0)));
    EXPECT_EQ(set.statuses.size(), 1u);
    EXPECT_EQ(set.statuses.at("levels/a.xml")->setNum, 1);
    EXPECT_EQ(set.islands[0].buttons.size(), 1u);
    EXPECT_EQ(set.islands[1].buttons.size(), 1u);
}

TEST(LevelSetReader, StatusesStartLockedAndNewExceptEachIslandsFirstNode) {
    const auto set = LevelSet::read(ONE + island(level("b") + level("c"), "", node(0, 0) + node(1, 0)));
    EXPECT_TRUE(set.statuses.at("levels/a.xml")->allowedAccess);
    EXPECT_TRUE(set.statuses.at("levels/b.xml")->allowedAccess);
    EXPECT_FALSE(set.statuses.at("levels/c.xml")->allowedAccess);
    for (const auto& [file, status] : set.statuses) {
        EXPECT_TRUE(status->newLevel) << file;
        EXPECT_FALSE(status->completed) << file;
    }
    auto fresh = set.freshStatuses();
    fresh.at("levels/a.xml")->completed = true;
    EXPECT_FALSE(set.statuses.at("levels/a.xml")->completed);
}

TEST(LevelSetReader, EveryMalformedInputNamesItsProblem) {
    struct Case {
        std::string text;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"<levelset><levels>", "not readable as XML"},
        {island(level("a"), "", "<optional x=\"0\" y=\"0\"/>" + node(0, 0)),
         "An \"optional\" element may not be the first element."},
        {island("<level/>", "", node(0, 0)), "Island 1: an entry of \"levels\" has no \"file\"."},
        {ONE + island(level("a"), "<level name=\"x\"/>", node(0, 0) + "<optional x=\"0\" y=\"1\"/>"),
         "Island 2: an entry of \"puzzles\" has no \"file\"."},
        {island(level("a"), "", "<node y=\"0\"/>"), "Island 1: a \"node\" has a missing or non-numeric \"x\"."},
        {island(level("a"), "", "<node x=\"0\" y=\"twelve\"/>"),
         "Island 1: a \"node\" has a missing or non-numeric \"y\"."},
        {island(level("a"), "", "<node x=\"12px\" y=\"0\"/>"),
         "Island 1: a \"node\" has a missing or non-numeric \"x\"."},
        {island(level("a"), "", node(0, 0) + "<arrow x=\"nan\" y=\"0\"/>"),
         "Island 1: a \"arrow\" has a missing or non-numeric \"x\"."},
        {island(level("a"), "", node(0, 0, " position=\"offset\"")),
         "Island 1: a \"node\" is placed at an \"offset\" but no point of the path comes before it."},
        {island(level("a"), level("p"), "<arrow x=\"0\" y=\"0\"/><optional x=\"0\" y=\"1\"/>" + node(0, 2)),
         "Island 1: an \"optional\" comes before any \"node\" of its structure."},
        {island(level("a"), "", ""), "Island 1: the \"structure\" has no elements."},
        {island(level("a"), "", "text only"), "Island 1: the \"structure\" has no elements."},
    };
    for (const auto& c : cases) {
        const auto problem = problemOf(c.text);
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.text;
    }
}

TEST(LevelSetReader, EveryFileIsAPlainPathUnderLevels) {
    const std::vector<std::string> bad = {
        "level_a.xml",
        "/levels/a.xml",
        "levels/../save.xml",
        "levels/./a.xml",
        "levels//a.xml",
        "levels\\a.xml",
        "levels/a\\b.xml",
        "levels/a.txt",
        "levels/.xml",
        "levels/",
        "levels/a b.xml",
        "levels/a:b.xml",
        "LEVELS/a.xml",
        "levels/a.xml/",
        "",
        "levels/sub/../../x.xml",
        "file:///levels/a.xml",
    };
    for (const auto& path : bad) {
        const auto problem = problemOf(island("<level file=\"" + path + "\"/>", "", node(0, 0)));
        EXPECT_EQ(problem, "Island 1: \"" + path +
                               "\" is not a level file: it must be a relative path under \"levels/\" made of "
                               "letters, digits, \".\", \"_\" and \"-\", ending in \".xml\".")
            << path;
    }
    for (const std::string good : {"levels/a.xml", "levels/island_1/tut-2.v2.xml", "levels/A9_.xml"}) {
        EXPECT_NO_THROW(LevelSet::read(island("<level file=\"" + good + "\"/>", "", node(0, 0)))) << good;
    }
}

TEST(LevelSetReader, APathIsQuotedWithItsControlBytesEscaped) {
    const auto problem = problemOf(island("<level file=\"levels/a\x1b[2J&#10;b.xml\"/>", "", node(0, 0)));
    EXPECT_EQ(problem.rfind("Island 1: \"levels/a\\x1B[2J\\x0Ab.xml\" is not a level file", 0), 0u) << problem;
}

TEST(LevelSetReader, AnEmptyFileHasNoIslands) {
    EXPECT_EQ(LevelSet::read("").numSets(), 0);
    EXPECT_EQ(LevelSet::read("<!-- nothing yet -->").numSets(), 0);
}

}  // namespace
