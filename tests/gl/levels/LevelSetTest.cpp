/*
 * Tests LevelSet::read on XML built by small helpers, checking the islands, paths, arrows and
 * per-file statuses it returns and the LevelSetError texts it throws. Traces swaps in a collecting
 * trace sink for its lifetime so that warnings can be counted. problemOf strips the file prefix
 * from a refusal, so expected texts start at "line N". The island helper gives every island six
 * lines, which is how the expected line numbers are derived. Later tests push the bounds on
 * islands, icons, names, file size and path length one past their limit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "velmora/Trace.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gl/levels/LevelSet.hpp"

namespace {

using velmora::gl::Point;
using velmora::gl::levels::IslandArrow;
using velmora::gl::levels::LevelSet;
using velmora::gl::levels::LevelSetError;

// Collects trace lines while it lives.
struct Traces {
    Traces() {
        // The sink captures this, so lines go into this object. setTraceSink returns the sink it
        // replaced, which the destructor puts back, so nested Traces unwind in reverse order.
        previous = velmora::setTraceSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~Traces() { velmora::setTraceSink(previous); }
    std::vector<std::string> lines;
    velmora::TraceSink previous;
};

// One island of six lines: its levels (line 2), puzzles (line 3) and
// structure (line 4) with its children (line 5).
std::string island(const std::string& levels, const std::string& puzzles, const std::string& structure) {
    return "<levelset>\n<levels>" + levels + "</levels>\n<puzzles>" + puzzles + "</puzzles>\n<structure>\n" +
           structure + "</structure>\n</levelset>\n";
}

std::string level(const std::string& file, const std::string& extra = "") {
    return "<level file=\"levels/" + file + ".xml\"" + extra + "/>";
}

std::string node(double x, double y, const std::string& extra = "") {
    // std::to_string prints six decimals, so the attributes read as "0.000000" and the like, and
    // the reader accepts that form.
    return "<node x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"" + extra + "/>";
}

// The refusal as the game shows it, without the file's name in front:
// "line N: <element>: problem".
std::string problemOf(const std::string& text) {
    const std::string file = "levels/level_select.xml: ";
    try {
        LevelSet::read(text);
    } catch (const LevelSetError& e) {
        const std::string what = e.what();
        // rfind with position 0 can only match at the start, so a result of 0 means the message
        // begins with the file name.
        EXPECT_EQ(what.rfind(file, 0), 0u) << what;
        EXPECT_TRUE(what.ends_with(e.problem())) << what;
        return what.substr(file.size());
    }
    // A read that does not throw yields an empty string, which fails any comparison with a real
    // problem; other exception types are not caught here.
    return "";
}

const std::string ONE = island(level("a"), "", node(0, 0));

TEST(LevelSetReader, CommentsAndDeclarationsAtTheTopAreSkippedAnyOtherElementIsRefused) {
    const auto set = LevelSet::read("<?xml version=\"1.0\"?>\n<!-- the islands -->\n" + ONE + "<!-- two -->" + ONE);
    EXPECT_EQ(set.numSets(), 2);
    EXPECT_EQ(problemOf(ONE + "<island/>"), "line 7: <island>: Invalid format!");
    EXPECT_EQ(problemOf("<levels/>" + ONE), "line 1: <levels>: Invalid format!");
}

TEST(LevelSetReader, PuzzlesMayBeEmptyButNotMissing) {
    EXPECT_EQ(
        problemOf("<levelset><levels>" + level("a") + "</levels><structure>" + node(0, 0) + "</structure></levelset>"),
        "line 1: <levelset>: The \"levels\", \"puzzle\", and \"structure\" not all present.");
    EXPECT_EQ(LevelSet::read(island(level("a"), "", node(0, 0))).numSets(), 1);
}

TEST(LevelSetReader, TheLastStructureIsRead) {
    const auto set =
        LevelSet::read("<levelset><levels>" + level("a") + level("b") + "</levels><puzzles/>" + "<structure>" +
                       node(1, 1) + "</structure><structure>" + node(5, 5) + node(9, 9) + "</structure></levelset>");
    // Only the second structure's two nodes become buttons, yet the files still pair from the
    // first level, so the second button shows b.
    ASSERT_EQ(set.islands[0].buttons.size(), 2u);
    EXPECT_EQ(set.islands[0].buttons[0].position, (Point{5, 5}));
    EXPECT_EQ(set.islands[0].buttons[1].file, "levels/b.xml");
}

TEST(LevelSetReader, ExtraEntriesAreUnusedAndExtraNodesStopTheStructureOnce) {
    // Three levels for two nodes: the third gets no status at all.
    const auto extra = LevelSet::read(island(level("a") + level("b") + level("c"), "", node(0, 0) + node(10, 0)));
    EXPECT_EQ(extra.statuses.size(), 2u);
    EXPECT_FALSE(extra.statuses.count("levels/c.xml"));

    Traces traces;
    const auto set = LevelSet::read(
        ONE + island(level("b"), "", node(0, 0) + node(10, 0) + node(20, 0) + "<arrow x=\"30\" y=\"0\"/>"));
    // The second island has one level for three nodes. Its structure stops at the first node that
    // lacks a level, so its path keeps one point and the later arrow is never placed. The single
    // trace names it Island: 2, although it is islands[1].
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
    // The optional is dropped, so only the two nodes become buttons.
    EXPECT_EQ(set.islands[0].buttons.size(), 2u);
}

TEST(LevelSetReader, DefaultNamesCountEveryEntry) {
    const auto set = LevelSet::read(
        island(level("a") + level("b", " name=\"Bee\"") + level("c"), level("p") + level("q"),
               node(0, 0) + "<optional x=\"1\" y=\"9\"/><optional x=\"2\" y=\"9\"/>" + node(10, 0) + node(20, 0)));
    // Levels are numbered by their position among all entries, named ones included, so c is 3 and
    // not 2; puzzles are lettered from A.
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
    // A opens both the next node and the puzzle hanging from it. The most recently added link
    // comes first, so B, added after P, leads.
    EXPECT_EQ(a.allowsAccessTo, (std::vector<std::string>{"levels/b.xml", "levels/p.xml"}));
    EXPECT_EQ(a.nextLevel, "levels/b.xml");
    // Only A, the island's first node, starts open; nextLevel is empty for the last node and for
    // puzzles.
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
    // The optional's offset is taken from the arrow at (100, 0), giving (100 + 10, 0 + 20) = (110,
    // 20). Because the arrow is not a level, node A is the one that opens P.
    EXPECT_EQ(path[1].optionals, (std::vector<Point>{{110, 20}}));
    EXPECT_EQ(set.statuses.at("levels/a.xml")->allowsAccessTo, (std::vector<std::string>{"levels/p.xml"}));
    EXPECT_EQ(set.levelArrows.at(0), (IslandArrow{100, 0, "levels/a.xml"}));
}

TEST(LevelSetReader, OffsetsFollowThePathNotTheOptionals) {
    const auto set = LevelSet::read(island(
        level("a") + level("b"), level("p"),
        node(10, 20) + "<optional x=\"5\" y=\"5\" position=\"offset\"/>" + node(100, 0, " position=\"offset\"")));
    // Buttons list optionals in document order: buttons[1] is P at (10 + 5, 20 + 5). B at index 2
    // is offset from node A, not from P, which gives (110, 20).
    EXPECT_EQ(set.islands[0].buttons[1].position, (Point{15, 25}));
    EXPECT_EQ(set.islands[0].buttons[2].position, (Point{110, 20}));
}

TEST(LevelSetReader, AnArrowBeforeAnyNodeIsABackArrowAndTheLaterArrowIsKept) {
    const auto set = LevelSet::read(
        island(level("a"), "", "<arrow x=\"0\" y=\"300\"/>" + node(0, 0) + "<arrow x=\"0\" y=\"-300\"/>"));
    const auto& arrows = set.islands[0].arrows;
    ASSERT_EQ(arrows.size(), 2u);
    // The arrow read before any node points back. The one after A requires A and is the island's
    // entry in levelArrows.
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
              "line 5: <node>: Two levels cannot be on top of each other!");
    EXPECT_EQ(traces.lines.size(), 1u);
    // An arrow offset by (0, 0) from the node at (5, 5) lands on that node, which fails the same
    // way.
    EXPECT_EQ(problemOf(island(level("a"), "", node(5, 5) + "<arrow x=\"0\" y=\"0\" position=\"offset\"/>")),
              "line 5: <arrow>: Two levels cannot be on top of each other!");
    // The point on top is named by its own element and line.
    EXPECT_EQ(problemOf(island(level("a") + level("b"), "",
                               node(5, 5) + "<arrow x=\"0\" y=\"0\"/>\n" + node(0, 0) + "<arrow x=\"9\" y=\"0\"/>")),
              "line 6: <node>: Two levels cannot be on top of each other!");
    // An optional at the node's own point reads without error.
    EXPECT_NO_THROW(LevelSet::read(island(level("a"), level("p"), node(5, 5) + "<optional x=\"5\" y=\"5\"/>")));
}

TEST(LevelSetReader, ADuplicateFileReplacesTheEarlierStatus) {
    const auto set = LevelSet::read(ONE + island(level("a", " name=\"again\""), "", node(0, 0)));
    EXPECT_EQ(set.statuses.size(), 1u);
    // The second island's entry replaces the first, so one status remains and its setNum is 1, the
    // index of the later island, while both islands keep a button.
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
    // freshStatuses hands out separate status objects, so marking one completed leaves the set's
    // own statuses untouched.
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
        {"<levelset>\n<levels>", "line 2: not readable as XML"},
        {island(level("a"), "", "<optional x=\"0\" y=\"0\"/>" + node(0, 0)),
         "line 5: <optional>: An \"optional\" element may not be the first element."},
        {island("<level/>", "", node(0, 0)), "line 2: <level>: an entry of island 0's \"levels\" has no \"file\"."},
        {ONE + island(level("a"), "<level name=\"x\"/>", node(0, 0) + "<optional x=\"0\" y=\"1\"/>"),
         "line 9: <level>: an entry of island 1's \"puzzles\" has no \"file\"."},
        {island(level("a"), "", "<node y=\"0\"/>"), "line 5: <node>: the \"x\" is missing or not a number."},
        {island(level("a"), "", "<node x=\"0\" y=\"twelve\"/>"),
         "line 5: <node>: the \"y\" is missing or not a number."},
        {island(level("a"), "", "<node x=\"12px\" y=\"0\"/>"), "line 5: <node>: the \"x\" is missing or not a number."},
        {island(level("a"), "", node(0, 0) + "\n<arrow x=\"nan\" y=\"0\"/>"),
         "line 6: <arrow>: the \"x\" is missing or not a number."},
        {island(level("a"), "", node(0, 0, " position=\"offset\"")),
         "line 5: <node>: placed at an \"offset\" but no point of the path comes before it."},
        {island(level("a"), level("p"), "<arrow x=\"0\" y=\"0\"/><optional x=\"0\" y=\"1\"/>" + node(0, 2)),
         "line 5: <optional>: comes before any \"node\" of its structure."},
        {ONE + island(level("b"), "", ""), "line 10: <structure>: island 1's \"structure\" has no elements."},
        {island(level("a"), "", "text only"), "line 4: <structure>: island 0's \"structure\" has no elements."},
    };
    for (const auto& c : cases) {
        const auto problem = problemOf(c.text);
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.text;
        // Islands count from 0 in every refusal, as in the validator's.
        EXPECT_EQ(problem.find("Island"), std::string::npos) << problem;
    }
}

// Beyond what the map can show the file is refused at the element that
// crosses the bound, and one within every bound still reads.
TEST(LevelSetReader, ALevelSetBeyondWhatTheMapShowsIsRefusedWhereItCrossesTheBound) {
    // `count` structure elements, one a line (line 5 on), after one node
    // when `what` is not a node; their entries when they need one.
    const auto crowd = [](const std::string& what, int count) {
        // Node crowds get one entry per node plus first, optional crowds one puzzle each, and
        // arrows need no entry.
        std::string levels = level("first");
        std::string puzzles;
        std::string structure = what == "node" ? "" : node(0, 0) + "\n";
        for (int i = 0; i < count; ++i) {
            if (what == "node") levels += level("l" + std::to_string(i));
            if (what == "optional") puzzles += level("p" + std::to_string(i));
            structure += "<" + what + " x=\"" + std::to_string(i + 1) + "\" y=\"0\"/>\n";
        }
        return island(levels, puzzles, structure);
    };
    const auto islands = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += island(level("i" + std::to_string(i)), "", node(0, 0));
        return text;
    };
    const auto named = [](const std::string& name) {
        return island("<tutorial file=\"levels/t/tutorial_a.xml\" name=\"" + name + "\"/>", "", node(0, 0));
    };
    // Name length counts characters, not bytes. A valid two-byte sequence counts as one, each
    // stray byte counts as one, and each of the 22 three-byte sequences below counts as three, 66
    // in all.
    const std::string e64(64, 'e');
    std::string accents;  // 64 characters of two bytes each
    for (int i = 0; i < 64; ++i) accents += "\xC3\xA9";
    std::string tooLarge = ONE + "<!--";
    // Padding inside a comment keeps the text well-formed, so only the size bound can refuse it.
    // The padding is MAX_BYTES + 1, minus the bytes already there, minus the three of the closing
    // marker.
    tooLarge += std::string(LevelSet::MAX_BYTES + 1 - tooLarge.size() - 3, ' ') + "-->";
    // 33554433 is MAX_BYTES + 1, and this refusal names no line or element.
    ASSERT_EQ(tooLarge.size(), LevelSet::MAX_BYTES + 1);
    const std::string icons =
        " holds more than 280 icons (nodes, optionals and arrows together); no more fit on its screen.";

    struct Case {
        const char* what;
        std::string text;
        std::string problem;  // empty: it reads
    };
    const std::vector<Case> cases = {
        {"36 islands", islands(36), ""},
        {"37 islands", islands(37),
         "line 217: <levelset>: island 36 is one too many: the map shows at most 36 islands (0 to 35)."},
        {"280 nodes", crowd("node", 280), ""},
        {"281 nodes", crowd("node", 281), "line 285: <node>: island 0" + icons},
        {"a node and 279 arrows", crowd("arrow", 279), ""},
        {"a node and 280 arrows", crowd("arrow", 280), "line 285: <arrow>: island 0" + icons},
        {"a node and 280 optionals", crowd("optional", 280), "line 285: <optional>: island 0" + icons},
        {"a second island's 281 nodes", ONE + crowd("node", 281), "line 291: <node>: island 1" + icons},
        {"a name of 64 characters", named(e64), ""},
        {"a name of 64 two-byte characters", named(accents), ""},
        {"a name of 65 characters", named(e64 + "e"),
         "line 2: <tutorial>: the \"name\" holds 65 characters, more than the 64 a label can show."},
        // The game draws each byte that is no UTF-8 as a box: one character.
        {"a name of 64 stray bytes", named(std::string(64, '\x80')), ""},
        {"a name of 65 stray bytes", named(std::string(65, '\x80')),
         "line 2: <tutorial>: the \"name\" holds 65 characters, more than the 64 a label can show."},
        {"a name of 1000 stray bytes", named(std::string(1000, '\xBF')),
         "line 2: <tutorial>: the \"name\" holds 1000 characters, more than the 64 a label can show."},
        {"a name of 22 surrogates in three bytes", named([] {
             std::string surrogates;
             for (int i = 0; i < 22; ++i) surrogates += "\xED\xA0\x80";
             return surrogates;
         }()),
         "line 2: <tutorial>: the \"name\" holds 66 characters, more than the 64 a label can show."},
        // The text layout breaks no line at these: each is a box.
        {"a name with a vertical tab, a form feed and U+0085", named("Wards&#11;&#12;&#x85;"), ""},
        {"a name of 2000 line breaks", named([] {
             std::string breaks;
             for (int i = 0; i < 2000; ++i) breaks += "&#10;";
             return breaks;
         }()),
         "line 2: <tutorial>: the \"name\" holds a line break; a label is one line."},
        {"a name with a line feed", named("Wards&#10;and hallways"),
         "line 2: <tutorial>: the \"name\" holds a line break; a label is one line."},
        {"a name with a carriage return", named("Wards&#13;"),
         "line 2: <tutorial>: the \"name\" holds a line break; a label is one line."},
        {"a name with a line separator", named("Wards\xE2\x80\xA8"),
         "line 2: <tutorial>: the \"name\" holds a line break; a label is one line."},
        {"a name with a paragraph separator", named("Wards&#x2029;"),
         "line 2: <tutorial>: the \"name\" holds a line break; a label is one line."},
        {"a puzzle's name", island(level("a"), level("p", " name=\"x&#10;y\""), node(0, 0)),
         "line 3: <level>: the \"name\" holds a line break; a label is one line."},
        {"a file of 32 MB and a byte", tooLarge,
         "the file holds 33554433 bytes, more than the 32 MB a level set may hold."},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels any failure inside the loop with the case's description.
        SCOPED_TRACE(c.what);
        if (c.problem.empty()) {
            EXPECT_NO_THROW(LevelSet::read(c.text));
        } else {
            EXPECT_EQ(problemOf(c.text), c.problem);
        }
    }
}

// Adding each link and spur in its place keeps the map's order, most
// recently added first, however many hang from one node.
TEST(LevelSetReader, ManyOptionalsOnOneNodeKeepTheMostRecentFirst) {
    // node A, optionals P0 .. P199, node B, optionals Q0 and Q1.
    std::string puzzles;
    std::string structure = node(0, 0);
    for (int i = 0; i < 200; ++i) {
        puzzles += level("p" + std::to_string(i));
        structure += "<optional x=\"" + std::to_string(i + 1) + "\" y=\"1\"/>";
    }
    structure += node(0, 5) + "<optional x=\"7\" y=\"7\"/><optional x=\"8\" y=\"8\"/>";
    const auto set = LevelSet::read(island(level("a") + level("b"), puzzles + level("q0") + level("q1"), structure));
    const auto& links = set.statuses.at("levels/a.xml")->allowsAccessTo;
    // There are 201 links: B, added last, comes first, then P199 down to P0, so Pi is at index 200
    // - i.
    ASSERT_EQ(links.size(), 201u);
    EXPECT_EQ(links.front(), "levels/b.xml");
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(links[static_cast<std::size_t>(200 - i)], "levels/p" + std::to_string(i) + ".xml");
    }
    EXPECT_EQ(set.statuses.at("levels/b.xml")->allowsAccessTo,
              (std::vector<std::string>{"levels/q1.xml", "levels/q0.xml"}));
    const auto& path = set.islands[0].path;
    ASSERT_EQ(path.size(), 2u);
    ASSERT_EQ(path[0].optionals.size(), 200u);
    // The path point's optionals are newest first too: optional i, at x = i + 1, sits at index 199
    // - i.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(path[0].optionals[static_cast<std::size_t>(199 - i)].x, i + 1);
    EXPECT_EQ(path[1].optionals, (std::vector<Point>{{8, 8}, {7, 7}}));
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
        // Each bad path goes through the same refusal, which quotes the path back.
        const auto problem = problemOf(island("<level file=\"" + path + "\"/>", "", node(0, 0)));
        EXPECT_EQ(problem, "line 2: <level>: \"" + path +
                               "\" is not a level file: it must be a relative path under \"levels/\" made of "
                               "letters, digits, \".\", \"_\" and \"-\", ending in \".xml\".")
            << path;
    }
    // Subfolders, hyphens, dots inside the name, digits and capitals after levels/ are accepted.
    for (const std::string good : {"levels/a.xml", "levels/island_1/tut-2.v2.xml", "levels/A9_.xml"}) {
        EXPECT_NO_THROW(LevelSet::read(island("<level file=\"" + good + "\"/>", "", node(0, 0)))) << good;
    }
}

TEST(LevelSetReader, APathIsQuotedWithItsControlBytesEscaped) {
    // The attribute holds an escape byte and, through &#10;, a newline. Both are quoted as \x
    // followed by two uppercase hex digits.
    const auto problem = problemOf(island("<level file=\"levels/a\x1b[2J&#10;b.xml\"/>", "", node(0, 0)));
    EXPECT_EQ(problem.rfind("line 2: <level>: \"levels/a\\x1B[2J\\x0Ab.xml\" is not a level file", 0), 0u) << problem;
}

// An optional with no puzzle left is still an icon the reader meets: it
// counts toward its island's bound, and the skips are said once for each
// island, with their count, however many there are.
TEST(LevelSetReader, OptionalsWithNoPuzzleLeftCountAsIconsAndAreTracedOnce) {
    // A node (line 5), then `count` optionals one a line, with no puzzle.
    const auto optionals = [](int count) {
        std::string structure = node(0, 0) + "\n";
        for (int i = 0; i < count; ++i) structure += "<optional x=\"" + std::to_string(i + 1) + "\" y=\"0\"/>\n";
        return island(level("a"), "", structure);
    };
    {
        Traces traces;
        const auto set = LevelSet::read(optionals(279) + optionals(3));
        ASSERT_EQ(traces.lines.size(), 2u);
        EXPECT_TRUE(traces.lines[0].ends_with(
            ": Not enough puzzles defined for the structure. Island: 1 (279 optionals skipped, the first on line 6)"))
            << traces.lines[0];
        EXPECT_TRUE(traces.lines[1].ends_with(
            ": Not enough puzzles defined for the structure. Island: 2 (3 optionals skipped, the first on line 292)"))
            << traces.lines[1];
        EXPECT_EQ(set.statuses.size(), 1u);
    }
    Traces traces;
    EXPECT_EQ(problemOf(optionals(280)),
              "line 285: <optional>: island 0 holds more than 280 icons (nodes, optionals and arrows together); no "
              "more fit on its screen.");
    // The 281st icon is refused while the structure is being read, before any skip is traced, so
    // nothing is traced.
    EXPECT_TRUE(traces.lines.empty());
}

// A level path is at most "levels/<folder>/<file>" with each name as long as
// a file name may be: 518 bytes read, 519 are refused without being quoted.
TEST(LevelSetReader, APathOfTheLongestLengthReadsOneByteMoreIsRefused) {
    const auto pathOf = [](std::size_t size) {
        std::string path = "levels/" + std::string(255, 'f') + "/";
        // "levels/", a 255-byte folder and a slash make 263 bytes, and the rest, less ".xml", is
        // x. So 518 leaves a 255-byte file name: 7 + 255 + 1 + 255 = 518.
        path += std::string(size - path.size() - 4, 'x') + ".xml";
        return path;
    };
    ASSERT_EQ(pathOf(518).size(), velmora::gl::levels::MAX_LEVEL_PATH_BYTES);
    const auto set = LevelSet::read(island("<level file=\"" + pathOf(518) + "\"/>", "", node(0, 0)));
    EXPECT_TRUE(set.statuses.count(pathOf(518)));
    EXPECT_EQ(problemOf(island("<level file=\"" + pathOf(519) + "\"/>", "", node(0, 0))),
              "line 2: <level>: the \"file\" holds 519 bytes, more than the 518 of a level file's path "
              "(\"levels/<folder>/<file>\", each name at most 255 bytes).");
    // isValidLevelPath applies the same length bound as the reader.
    EXPECT_TRUE(velmora::gl::levels::isValidLevelPath(pathOf(518)));
    EXPECT_FALSE(velmora::gl::levels::isValidLevelPath(pathOf(519)));
}

TEST(LevelSetReader, AnEmptyFileHasNoIslands) {
    // An empty or comment-only text reads as zero islands here, while LevelSetCheck reports such a
    // file as holding no island.
    EXPECT_EQ(LevelSet::read("").numSets(), 0);
    EXPECT_EQ(LevelSet::read("<!-- nothing yet -->").numSets(), 0);
}

}  // namespace
