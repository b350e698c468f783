/*
 * Checks how level XML becomes a hospital, a hand, a patient generator and tutorial data: the
 * defaults of a bare root, lobby and room placement, hallways, queue sections, tableau forces and
 * weights, tutorial turns, messages, forced actions, fixed arrivals, end conditions and seeding.
 * Most tests build a model through the LevelFixture helpers load, start and level, and read the
 * traces the fixture collects. Others call the local parse helper, which runs LevelFile::parse
 * alone, to inspect the parsed steps and per-turn maps before any model exists. roomText and
 * hallwayCount turn the built grid into text and a count. Random streams are compared by seed,
 * which shows how many draws loading used.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "gl/levels/LevelTestSupport.hpp"
#include "velmora/gl/TableauGenerator.hpp"
#include "velmora/gl/rooms/Lobby.hpp"

namespace quillory_test {
namespace {

using velmora::gl::Action;
using velmora::gl::levels::ForcedAction;
using velmora::gl::levels::LevelFile;
using velmora::gl::levels::TutorialMessage;

// Gives the room's toString text, or "." for an empty cell, so a whole cell can be checked with
// one string comparison.
std::string roomText(const LevelUnderTest& l, int x, int y) {
    const auto room = l.hospital->getRoom(x, y);
    return room ? room->toString() : ".";
}

// Sums the edges flagged isHallway over both the horizontal and the vertical tables; a bare level
// already gives 4, so the tests expect 4 plus whatever hallways they add.
int hallwayCount(const LevelUnderTest& l) {
    int count = 0;
    for (const auto& table : {l.hospital->getHorizontalEdges(), l.hospital->getVerticalEdges()}) {
        for (const auto& column : table) {
            for (const auto& edge : column) count += edge.isHallway ? 1 : 0;
        }
    }
    return count;
}

// Parses with a fixed level path and builds no model; a failed parse is reported as a test failure
// carrying the parser's message, and the optional is returned either way.
std::optional<LevelFile> parse(const std::string& xml) {
    std::string error;
    auto file = LevelFile::parse(xml, "levels/test/level_1.xml", error);
    EXPECT_TRUE(file) << error;
    return file;
}

using LevelLoader = LevelFixture;

// Both a plain level path and a tutorial path must give the same defaults: lobby at (4,2) as the
// only room, 4 hallways, arrival rate 4, queue of 4, an empty hand, no tutorial data,
// forcedTurnToWin -1, and win and lose limits of 30 and 10.
TEST_F(LevelLoader, OnlyARootElementLoadsAnEmptyLevel) {
    for (const char* path : {"levels/test/level_1.xml", "levels/tut/tutorial_a.xml"}) {
        auto l = start("<anything/>", path);
        ASSERT_TRUE(l.level);
        EXPECT_EQ(l.hospital->getLobbyX(), 4);
        EXPECT_EQ(l.hospital->getLobbyY(), 2);
        int rooms = 0;
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 5; ++y) rooms += l.hospital->getRoom(x, y) ? 1 : 0;
        }
        EXPECT_EQ(rooms, 1);  // the lobby
        EXPECT_EQ(hallwayCount(l), 4);
        EXPECT_EQ(l.patients().getArrivalRate(), 4);
        EXPECT_EQ(l.patients().getWeightTotal(), 0);
        EXPECT_EQ(l.patients().getOverrideCount(), 0u);
        EXPECT_EQ(l.hospital->getPatientQueue().getQueueSize(), 4);
        EXPECT_TRUE(l.tableau->getHand().empty());
        EXPECT_TRUE(l.level->tutorialMessages.empty());
        EXPECT_TRUE(l.level->forcedActions.empty());
        EXPECT_TRUE(l.level->manualPatients.empty());
        EXPECT_EQ(l.level->forcedTurnToWin, -1);
        EXPECT_FALSE(l.level->skipLobbyAtStart);
        EXPECT_FALSE(l.level->phasePeriodMultiplier);
        // skippable depends only on the path: it is true exactly when the path holds "tutorial_",
        // so here only the second path is skippable.
        EXPECT_EQ(l.level->skippable, std::string(path).find("tutorial_") != std::string::npos) << path;
        EXPECT_EQ(l.hospital->getEndCondition().getNumPatsToCure(), 30);
        EXPECT_EQ(l.hospital->getEndCondition().getNumPatsToKill(), 10);
    }
}

TEST_F(LevelLoader, LobbyTakesOnlyCellsAwayFromTheTopAndLeftEdges) {
    struct Case {
        const char* lobby;
        int x;
        int y;
    };
    // (2,3) and (1,1) are taken as written. x or y of 0, a missing x, or x of 5 fall back to the
    // default (4,2). " 3" and "+1z" still read as 3 and 1, so a leading space, a plus sign and
    // trailing junk are accepted.
    const Case cases[] = {
        {R"(<lobby x="2" y="3"/>)", 2, 3},    {R"(<lobby x="0" y="3"/>)", 4, 2}, {R"(<lobby x="2" y="0"/>)", 4, 2},
        {R"(<lobby y="3"/>)", 4, 2},          {R"(<lobby x="5" y="1"/>)", 4, 2}, {R"(<lobby x="1" y="1"/>)", 1, 1},
        {R"(<lobby x=" 3" y="+1z"/>)", 3, 1},
    };
    for (const auto& c : cases) {
        auto l = start(level(std::string("<rooms>") + c.lobby + "</rooms>"));
        EXPECT_EQ(l.hospital->getLobbyX(), c.x) << c.lobby;
        EXPECT_EQ(l.hospital->getLobbyY(), c.y) << c.lobby;
        // Whatever position is chosen, the lobby room itself must stand there, not only the
        // recorded coordinates.
        EXPECT_EQ(roomText(l, c.x, c.y), "LOBBY") << c.lobby;
    }
}

// A room without x goes to column 0. An obstruction prints as its coordinates and is permanent.
// Rooms placed on the lobby cell (4,2) are dropped, so LOBBY stays there.
TEST_F(LevelLoader, RoomsWithoutXStandInColumnZeroAndNoneOnTheLobby) {
    auto l = start(level(R"(<rooms>
        <ward y="1">red</ward>
        <obstruction y="3"/>
        <booster y="4">deathcap</booster>
        <ward x="4" y="2">blue</ward>
        <obstruction x="4" y="2"/>
    </rooms>)"));
    EXPECT_EQ(roomText(l, 0, 1), "W:RED CR:5 CA:1");
    EXPECT_EQ(roomText(l, 0, 3), "0 3");
    EXPECT_TRUE(l.hospital->getRoom(0, 3)->permanent);
    EXPECT_EQ(roomText(l, 0, 4), "B:DEATHCAP null 1");
    EXPECT_EQ(roomText(l, 4, 2), "LOBBY");
}

// The second rooms element removes the ward the first one placed at (0,0) and adds its own ward.
// The lobby stays at (1,1), and the hallway between the two elements survives. The second lobby's
// (0,4) is in column 0, which the lobby test shows is refused anyway.
TEST_F(LevelLoader, SecondRoomsElementReplacesTheFirstsRoomsButNotItsLobby) {
    auto l = start(level(R"(
        <rooms><lobby x="1" y="1"/><ward x="0" y="0">red</ward></rooms>
        <hallways><hallway orientation="h" x="0" y="0"/></hallways>
        <rooms><ward x="3" y="3">green</ward><lobby x="0" y="4"/></rooms>)"));
    EXPECT_EQ(roomText(l, 0, 0), ".");
    EXPECT_EQ(roomText(l, 3, 3), "W:GREEN CR:2 CA:1");
    EXPECT_EQ(l.hospital->getLobbyX(), 1);
    EXPECT_EQ(l.hospital->getLobbyY(), 1);
    EXPECT_TRUE(l.hospital->getHorizontalEdges()[0][0].isHallway);
}

// Only "h" gives a horizontal hallway; "H" and a missing orientation give vertical ones. A hallway
// without coordinates lands at (0,0). The <door> is traced and placed nowhere. That makes 4 new
// edges on top of the default 4.
TEST_F(LevelLoader, HallwaysOnlyLowerCaseHIsHorizontalAndStrangersAreTraced) {
    auto l = start(level(R"(<hallways>
        <hallway orientation="h" x="1" y="0"/>
        <hallway orientation="H" x="1" y="0"/>
        <hallway x="2" y="1"/>
        <door x="3" y="3"/>
        <hallway orientation="h"/>
    </hallways>)"));
    const auto& h = l.hospital->getHorizontalEdges();
    const auto& v = l.hospital->getVerticalEdges();
    EXPECT_TRUE(h[1][0].isHallway);
    EXPECT_TRUE(v[1][0].isHallway);
    EXPECT_TRUE(v[2][1].isHallway);
    EXPECT_TRUE(h[0][0].isHallway);
    EXPECT_FALSE(h[3][3].isHallway);
    EXPECT_FALSE(v[3][3].isHallway);
    EXPECT_EQ(hallwayCount(l), 4 + 4);
    // Exactly one trace, for the door; the odd orientations and the missing coordinates pass
    // without any trace.
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find(": invalid element in hallways"), std::string::npos) << traces[0];
}

// The parsed Hallways step lists its entries last first: file order x = 1, 2, 3 comes back as 3,
// 2, 1, and the vertical middle entry keeps its orientation.
TEST_F(LevelLoader, HallwayListIsInReverseFileOrder) {
    const auto file = parse(level(R"(<hallways>
        <hallway orientation="h" x="1" y="0"/><hallway x="2" y="1"/><hallway orientation="h" x="3" y="4"/>
    </hallways>)"));
    // The hallways element is the only child, so it is step 0.
    const auto& hallways = std::get<LevelFile::Hallways>(file->steps.at(0)).hallways;
    ASSERT_EQ(hallways.size(), 3u);
    EXPECT_EQ(hallways[0].x, 3);
    EXPECT_EQ(hallways[1].x, 2);
    EXPECT_FALSE(hallways[1].horizontal);
    EXPECT_EQ(hallways[2].x, 1);
}

// A section that comes before queueStart is dropped entirely. No section is stored, the rate and
// the queue size of 3 after init match the file without it, and the queue's random seed is equal,
// so the dropped section used no draws.
TEST_F(LevelLoader, SectionBeforeQueueStartChangesNothing) {
    const std::string queue = "<queueStart><arrivalRate>3</arrivalRate></queueStart>";
    const std::string section = "<section><duration>2</duration><arrivalRate>9</arrivalRate></section>";
    auto with = load(level(section + queue));
    auto without = load(level(queue));
    EXPECT_TRUE(with.patients().getLevelSections().empty());
    EXPECT_EQ(with.patients().getArrivalRate(), without.patients().getArrivalRate());
    with.hospital->init();
    without.hospital->init();
    EXPECT_EQ(with.hospital->getPatientQueue().getQueueSize(), 3);
    EXPECT_EQ(with.hospital->getPatientQueue().getRandom().getSeed(),
              without.hospital->getPatientQueue().getRandom().getSeed());
}

// Each case starts at the default rate 4 and has a duration of 2, so the change is the step per
// turn: 8 gives (8-4)/2 = 2, and hex 0x0A = 10 gives 3. "lots" reads as 0, giving -2. Both -1 and
// an absent arrivalRate give 0.
TEST_F(LevelLoader, SectionArrivalRates) {
    struct Case {
        const char* rate;
        double change;
    };
    // From rate 4 over 2 turns.
    const Case cases[] = {{"<arrivalRate>-1</arrivalRate>", 0},
                          {"", 0},
                          {"<arrivalRate>lots</arrivalRate>", -2},
                          {"<arrivalRate>8</arrivalRate>", 2},
                          {"<arrivalRate>0x0A</arrivalRate>", 3}};
    for (const auto& c : cases) {
        auto l = load(level(std::string("<queueStart/><section><duration>2</duration>") + c.rate + "</section>"));
        ASSERT_TRUE(l.level) << l.error;
        ASSERT_EQ(l.patients().getLevelSections().size(), 1u);
        EXPECT_EQ(l.patients().getLevelSections().front().arrivalChange, c.change) << c.rate;
    }
}

// A duration of -4 becomes 0 with one trace. The change from 4 to 6 is then the whole step of 2,
// not a step per turn.
TEST_F(LevelLoader, NegativeSectionDurationReadsAsZeroWithATrace) {
    auto l = load(level("<section><duration>-4</duration><arrivalRate>6</arrivalRate></section>"));
    ASSERT_TRUE(l.level) << l.error;
    EXPECT_EQ(l.patients().getLevelSections().front().duration, 0);
    EXPECT_EQ(l.patients().getLevelSections().front().arrivalChange, 2);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("level_1.xml: line 1: <duration>"), std::string::npos) << traces[0];
}

TEST_F(LevelLoader, LastForceDecidesPreventBadLuck) {
    struct Case {
        const char* forces;
        bool prevent;
    };
    // Only the exact lowercase "false" turns preventBadLuck off; "FALSE" and "0" leave it true. A
    // later <force> without the attribute sets it back to true, so the last force decides.
    const Case cases[] = {
        {R"(<force preventBadLuck="FALSE"><ward>red</ward></force>)", true},
        {R"(<force preventBadLuck="false"><ward>red</ward></force>)", false},
        {R"(<force preventBadLuck="0"><ward>red</ward></force>)", true},
        {R"(<force preventBadLuck="false"><ward>red</ward></force><force/>)", true},
        {R"(<force/><force preventBadLuck="false"><ward>red</ward></force>)", false},
    };
    for (const auto& c : cases) {
        const auto file = parse(level(std::string("<tableau>") + c.forces + "</tableau>"));
        EXPECT_EQ(std::get<LevelFile::Hand>(file->steps.at(0)).preventBadLuck, c.prevent) << c.forces;
    }
    // And the generator deals accordingly: with it, the forced red ward
    // counts as drawn and BLUE grows.
    for (const bool prevent : {true, false}) {
        // The hand size is 0, so nothing is dealt at load time and the single generateRooms call
        // below is the first draw. Red and blue each have weight 1, and red is forced.
        auto l = load(level(std::string("<tableau><handSize>0</handSize><diseaseWeights><red>1</red><blue>1") +
                            "</blue></diseaseWeights><force preventBadLuck=\"" + (prevent ? "true" : "false") +
                            "\"><ward>red</ward></force></tableau>"));
        ASSERT_TRUE(l.level) << l.error;
        auto random = velmora::gl::Random::fromText("hand");
        l.hand().generateRooms(random, 1);
        // With preventBadLuck the forced red ward counts as drawn, so BLUE's weight increment
        // grows to 1; without it the increment stays 0.
        EXPECT_EQ(l.hand().getDiseaseWeightsIncrement()[DiseaseType::BLUE], prevent ? 1 : 0);
    }
}

// The hand of 3 is dealt from the green weight first, then from the forced rooms in file order
// across both force elements. The purple ward is left as one override, so it becomes the next
// generated room. The obstruction is skipped with a trace.
TEST_F(LevelLoader, ForcedRoomsComeFirstInFileOrderAcrossForceElements) {
    auto l = start(level(R"(<tableau><handSize>3</handSize><diseaseWeights><green>1</green></diseaseWeights>
        <force><ward>yellow</ward></force>
        <force><booster shape="column">curerate</booster><obstruction/><ward>purple</ward></force>
    </tableau>)"));
    // The colours of weight above 0 first, then the forced rooms.
    const auto& hand = l.tableau->getHand();
    ASSERT_EQ(hand.size(), 3u);
    EXPECT_EQ(hand[0]->toString(), "W:GREEN CR:2 CA:1");
    EXPECT_EQ(hand[1]->toString(), "W:YELLOW CR:2 CA:1");
    EXPECT_EQ(hand[2]->toString(), "B:CURERATE COLUMN 3");
    ASSERT_EQ(l.hand().getOverrideCount(), 1u);
    auto random = velmora::gl::Random::fromText("hand");
    EXPECT_EQ(l.hand().generateRoom(random)->toString(), "W:PURPLE CR:2 CA:1");
    // The obstruction is no room the hand can deal.
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("<obstruction>"), std::string::npos) << traces[0];
}

TEST_F(LevelLoader, EveryShapedBoosterTakesOneDrawEvenFromAOneShapeList) {
    struct Case {
        const char* booster;
        int draws;
    };
    // A shape of ROW, a list of shapes, or no shape (supercure) each take one draw. So does a
    // booster at (9,9), which still uses its draw. A waiting booster and a "nonsense" shape take
    // none.
    const Case cases[] = {
        {R"(<booster x="1" y="1" shape="ROW">curerate</booster>)", 1},
        {R"(<booster x="1" y="1" shape="row|ROW|column">capacity</booster>)", 1},
        {R"(<booster x="1" y="1">supercure</booster>)", 1},
        {R"(<booster x="1" y="1" shape="ROW">waiting</booster>)", 0},
        {R"(<booster x="1" y="1" shape="nonsense">deathcap</booster>)", 0},
        {R"(<booster x="9" y="9" shape="ROW">curerate</booster>)", 1},
    };
    auto plain = load(level(""));
    for (const auto& c : cases) {
        auto l = load(level(std::string("<rooms>") + c.booster + "</rooms>"));
        ASSERT_TRUE(l.level) << l.error;
        // The expected stream is the bare level's stream advanced by the draw count, so equal
        // seeds prove how many draws the booster used.
        auto expected = plain.hospital->getRandom();
        for (int i = 0; i < c.draws; ++i) expected.getFloat();
        EXPECT_EQ(l.hospital->getRandom().getSeed(), expected.getSeed()) << c.booster;
    }
    // Spaces around the shape name are trimmed before it is matched.
    auto row = load(level(R"(<rooms><booster x="1" y="1" shape=" ROW ">curerate</booster></rooms>)"));
    EXPECT_EQ(roomText(row, 1, 1), "B:CURERATE ROW 3");
}

// The shape picked from the list must be the one that getRandomArray on the bare level's stream
// picks first, so pieces are drawn from the hospital's own random stream in list order.
TEST_F(LevelLoader, ShapeListPiecesAreDrawnFromTheModelsStream) {
    auto l = load(level(R"(<rooms><booster x="1" y="1" shape="ROW|ROW|COLUMN">capacity</booster></rooms>)"));
    auto expected = load(level("")).hospital->getRandom();
    const auto pick = expected.getRandomArray(std::vector<std::string>{"ROW", "ROW", "COLUMN"});
    EXPECT_EQ(roomText(l, 1, 1), "B:CAPACITY " + *pick + " 1");
}

// A turn without an attribute is one after the previous turn: a is 0, b is 1, c is 5 as written,
// and d follows at 6. turn="x" reads as 0, so e joins a at turn 0. highestTurn is 6.
TEST_F(LevelLoader, TutorialTurnsCountOnFromThePreviousOne) {
    const auto file = parse(level(R"(
        <tutorialTurn><message>a</message></tutorialTurn>
        <tutorialTurn><message>b</message></tutorialTurn>
        <tutorialTurn turn="5"><message>c</message></tutorialTurn>
        <tutorialTurn><message>d</message></tutorialTurn>
        <tutorialTurn turn="x"><message>e</message></tutorialTurn>)"));
    std::vector<std::pair<int, std::string>> seen;
    // The map is ordered by turn, so "e" is listed right after "a" even though it comes last in
    // the file.
    for (const auto& [turn, messages] : file->tutorialMessages) {
        for (const auto& m : messages) seen.emplace_back(turn, m.text);
    }
    const std::vector<std::pair<int, std::string>> expected{{0, "a"}, {0, "e"}, {1, "b"}, {5, "c"}, {6, "d"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(file->highestTurn, 6);
}

// Messages for turn 2 are gathered from two elements in file order. hly="q" becomes empty while
// hlx 1 is kept. For the "queue" highlight both coordinates come back empty although the file
// gives them; the click text is kept.
TEST_F(LevelLoader, MessagesOfOneTurnKeepFileOrderAcrossElements) {
    const auto file = parse(level(R"(
        <tutorialTurn turn="2"><message>first</message><message highlight="room" hlx="1" hly="q">second</message></tutorialTurn>
        <tutorialTurn turn="3"><message>other</message></tutorialTurn>
        <tutorialTurn turn="2"><message highlight="queue" hlx="1" hly="2" click="patient 0">third</message></tutorialTurn>)"));
    const auto& messages = file->tutorialMessages.at(2);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], (TutorialMessage{"first", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(messages[1], (TutorialMessage{"second", "room", 1, std::nullopt, std::nullopt}));
    EXPECT_EQ(messages[2], (TutorialMessage{"third", "queue", std::nullopt, std::nullopt, "patient 0"}));
}

// rewriteText turns **x** into <u><b>x</b></u> and removes __ around words of the click family.
// Unmatched stars are kept as they are; the next test defines exactly which stars pair up.
TEST(TutorialMessageText, Rewrites) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"**a** and **b**", "<u><b>a</b></u> and <u><b>b</b></u>"},
        {"**a", "**a"},
        {"__click__ here", "click here"},
        {"__Click__, __clicking__ and __Clicking__ __click__", "Click, clicking and Clicking click"},
        {"****", "<u><b></b></u>"},
        {"***a**", "*<u><b>a</b></u>"},
        {"**a*b** c**", "**a*b<u><b> c</b></u>"},
        {"**__click__**", "<u><b>click</b></u>"},
        {"no mark-up", "no mark-up"},
        {"", ""},
        {"** **x** **", "<u><b> </b></u>x<u><b> </b></u>"},
        {"*****", "<u><b></b></u>*"},
        {"**a** **b", "<u><b>a</b></u> **b"},
        {"a ** b * c ** d", "a ** b * c ** d"},
    };
    for (const auto& c : cases) EXPECT_EQ(TutorialMessage::rewriteText(c.text), c.shown) << c.text;
}

// The rewrite is the regular expression \*\*([^\*]*)\*\* applied to its first
// match again and again until nothing changes, done in one pass over the text.
TEST(TutorialMessageText, RewritesAsTheFirstMatchRewrittenAgainAndAgain) {
    // The leftmost match, found afresh from the start after every rewrite.
    const auto byFirstMatch = [](std::string text) {
        // Reference model: rewrite the leftmost match, then search again from the start until
        // nothing changes.
        for (bool changed = true; changed;) {
            changed = false;
            // Stops after a rewrite, because the text has changed and the outer loop starts the
            // search again.
            for (std::size_t open = 0; open + 1 < text.size() && !changed; ++open) {
                if (text.compare(open, 2, "**") != 0) continue;
                // The first '*' after the opening pair must start a closing "**", or this opening
                // is skipped. For "**a*b** c**", the '*' at index 3 is followed by 'b', so the
                // search moves on, and the match at 5 wraps " c" to give "**a*b<u><b> c</b></u>".
                const auto close = text.find('*', open + 2);
                if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != '*') continue;
                text = text.substr(0, open) + "<u><b>" + text.substr(open + 2, close - open - 2) + "</b></u>" +
                       text.substr(close + 2);
                changed = true;
            }
        }
        return text;
    };
    // A fixed linear congruential generator makes 3000 texts of length 0 to 13 from '*', 'a' and '
    // ', with three of the five slots stars so that runs of stars are common.
    std::uint32_t state = 12345;
    const char letters[] = {'*', '*', '*', 'a', ' '};
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int length = n % 14;
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            text += letters[(state >> 16) % 5];
        }
        ASSERT_EQ(TutorialMessage::rewriteText(text), byFirstMatch(text)) << text;
    }
}

// Each tutorial turn holds one action. The draw's id, and the missing orientation and coordinates
// of the last hallway, do not stop decoding: the last one reads as a vertical hallway at (0,0).
TEST_F(LevelLoader, ForcedActionsAndTheirEncodings) {
    const auto file = parse(level(R"(
        <tutorialTurn><action type="draw"/><action type="build" id="1" x="2" y="3"/></tutorialTurn>
        <tutorialTurn><action type="hallway" orientation="v" x="5" y="4"/></tutorialTurn>
        <tutorialTurn><action type="hallway" orientation="h" x="4" y="5"/></tutorialTurn>
        <tutorialTurn><action type="cure" id="3"/></tutorialTurn>
        <tutorialTurn><action type="draw" id="7"/></tutorialTurn>
        <tutorialTurn><action type="hallway" orientation="H"/></tutorialTurn>)"));
    // Each decoded once into its target, which packs into the number the
    // tools print for it.
    struct Case {
        int turn;
        ForcedAction forced;
        int param;
    };
    // Each case pairs the decoded target with the number param(5) packs it into; for example, the
    // vertical hallways at (0,0) and (5,4) pack to 30 and 59.
    const std::vector<Case> cases{
        {0, ForcedAction::build(1, 2, 3), 42},
        {1, ForcedAction::hallway(false, 5, 4), 59},
        {2, ForcedAction::hallway(true, 4, 5), 29},
        {3, ForcedAction::cure(3), 3},
        {4, ForcedAction::draw(), 0},
        {5, ForcedAction::hallway(false, 0, 0), 30},
    };
    ASSERT_EQ(file->forcedActions.size(), cases.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        // forcedActions is keyed by turn and holds one action per turn.
        const auto& forced = file->forcedActions.at(c.turn);
        EXPECT_EQ(forced, c.forced);
        EXPECT_EQ(forced.param(5), c.param);
    }
    // A build targets a RoomOnCell, so the accessors for a hallway edge and a queue position
    // return nothing.
    const auto& build = file->forcedActions.at(0);
    EXPECT_EQ(build.action, Action::BUILD);
    ASSERT_TRUE(build.roomOnCell());
    EXPECT_EQ(*build.roomOnCell(), (ForcedAction::RoomOnCell{1, 2, 3}));
    EXPECT_FALSE(build.hallwayEdge());
    EXPECT_FALSE(build.queuePosition());
    EXPECT_EQ(file->forcedActions.at(3).queuePosition()->position, 3);
    // A draw carries no target at all: the target variant holds monostate.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(file->forcedActions.at(4).target));
}

// Turn 0's patients are red with no health (read as 5), green with 2, and blue with "x" (read as
// 0). Turn 2 has a message but no patients, so only turns 0 and 3 get fixed lists.
TEST_F(LevelLoader, FixedArrivalsForTurnsUpToTheHighest) {
    auto l = start(level(R"(
        <queueStart><arrivalRate>2</arrivalRate></queueStart>
        <tutorialTurn><patients><red/><green health="2"/><blue health="x"/></patients></tutorialTurn>
        <tutorialTurn turn="3"><patients><purple/></patients></tutorialTurn>
        <tutorialTurn turn="2"><message>no patients</message></tutorialTurn>)"));
    ASSERT_EQ(l.level->manualPatients.size(), 2u);
    // Turn 0's list is the starting queue, the very same patients.
    const auto& queue = l.hospital->getPatientQueue().getPatients();
    const auto& first = l.level->manualPatients.at(0);
    ASSERT_EQ(queue.size(), 3u);
    // The queue and turn 0's list hold the same patient objects in the same order.
    EXPECT_TRUE(std::equal(queue.begin(), queue.end(), first.begin()));
    EXPECT_EQ(queue.front()->getHealth(), 5);
    EXPECT_EQ((*std::next(queue.begin()))->getHealth(), 2);
    EXPECT_EQ(queue.back()->getHealth(), 0);
    // Turns 1 and 2 are random, turn 3 fixed, nothing after.
    auto& generator = l.patients();
    // Three overrides cover turns 1 to 3. Turns 1 and 2 fall back to random arrivals at the
    // queueStart rate of 2, turn 3 returns its fixed list, and no override is left afterwards.
    EXPECT_EQ(generator.getOverrideCount(), 3u);
    auto random = velmora::gl::Random::fromText("arrivals");
    EXPECT_EQ(generator.generatePatients(l.hospital.get(), random).size(), 2u);
    EXPECT_EQ(generator.generatePatients(l.hospital.get(), random).size(), 2u);
    EXPECT_EQ(generator.generatePatients(l.hospital.get(), random), l.level->manualPatients.at(3));
    EXPECT_EQ(generator.getOverrideCount(), 0u);
}

// The second patients list for turn 1 replaces the two reds with one blue. Of the two forceWin
// elements, the result here is 0, the turn of the later one in the file.
TEST_F(LevelLoader, ALaterPatientsListOfATurnReplacesTheEarlierOne) {
    const auto file = parse(level(R"(
        <tutorialTurn turn="1"><patients><red/><red/></patients></tutorialTurn>
        <tutorialTurn turn="1"><patients><blue/></patients><forceWin/></tutorialTurn>
        <tutorialTurn turn="0"><forceWin/></tutorialTurn>)"));
    ASSERT_EQ(file->manualPatients.at(1).size(), 1u);
    EXPECT_EQ(file->manualPatients.at(1)[0].colour, DiseaseType::BLUE);
    EXPECT_EQ(file->forcedTurnToWin, 0);
}

TEST_F(LevelLoader, TutorialPathsAndTypeTexts) {
    struct Case {
        const char* path;
        bool skippable;
        const char* type;
    };
    // A path with backslashes is not skippable even though it holds "tutorial_", yet it yields the
    // same type text TUT/A; the other cases fix the expected type texts.
    const Case cases[] = {
        {"levels/tut/tutorial_a.xml", true, "TUT/A"},
        {"levels\\tut\\tutorial_a.xml", false, "TUT/A"},
        {"levels/set3/level_12.xml", false, "SET3/12"},
        {"levels/tutorial_first_steps.xml", true, "LEVEL/STEPS"},
    };
    for (const auto& c : cases) {
        auto l = start("<level/>", c.path);
        EXPECT_EQ(l.level->skippable, c.skippable) << c.path;
        EXPECT_EQ(l.hospital->getType(), c.type) << c.path;
    }
}

// The &amp; entity is decoded. " 12" and hex "0x4" read as 12 and 4. " 2.5e-1 " reads as 0.25.
// skipLobbyAtStart with the text "no" still reads as true.
TEST_F(LevelLoader, EndConditionDescriptionAndFlags) {
    auto l = start(level(R"(<description>Cure them &amp; go.</description>
        <endCondition><win> 12</win><lose>0x4</lose></endCondition>
        <phasePeriodMultiplier> 2.5e-1 </phasePeriodMultiplier><skipLobbyAtStart>no</skipLobbyAtStart>)"));
    EXPECT_EQ(l.hospital->getDescription(), "Cure them & go.");
    EXPECT_EQ(l.hospital->getEndCondition().getNumPatsToCure(), 12);
    EXPECT_EQ(l.hospital->getEndCondition().getNumPatsToKill(), 4);
    EXPECT_EQ(l.level->phasePeriodMultiplier, 0.25);
    EXPECT_TRUE(l.level->skipLobbyAtStart);
}

// The end condition and the description act where the file puts them, like
// every other element: a chapel raises the death limit that stands when it
// is built, and a later endCondition sets the limit anew.
TEST_F(LevelLoader, EndConditionAndDescriptionActInFileOrder) {
    // A deathcap booster, the chapel, adds one to the death limit that stands when it is built.
    // lose 7 followed by the chapel gives 8; the chapel followed by lose 7 gives 7; the chapel
    // alone gives the default 10 plus 1.
    const std::string chapel = R"(<rooms><booster x="1" y="1">deathcap</booster></rooms>)";
    const std::string lose7 = "<endCondition><lose>7</lose></endCondition>";
    struct Case {
        std::string children;
        int lose;
    };
    const Case cases[] = {
        {lose7 + chapel, 8},
        {chapel + lose7, 7},
        {chapel, 10 + 1},
    };
    for (const auto& c : cases) {
        auto l = start(level(c.children));
        EXPECT_EQ(l.hospital->getEndCondition().getNumPatsToKill(), c.lose) << c.children;
    }
    // Two descriptions: the later one stands, wherever the other elements are.
    auto l = start(level("<description>first</description>" + chapel + "<description>second</description>"));
    EXPECT_EQ(l.hospital->getDescription(), "second");
}

TEST_F(LevelLoader, ElementsWithoutTextReadAsMissing) {
    // An empty description reads as "". An empty duration and arrivalRate read as 0, so the rate
    // drops to 0 at once.
    auto l = start(level("<description/><section><duration/><arrivalRate/></section>"));
    EXPECT_EQ(l.hospital->getDescription(), "");
    // A missing integer is 0: the rate goes to 0 at once.
    EXPECT_EQ(l.patients().getArrivalRate(), 0);
    // A description of only spaces is kept as written, not trimmed.
    auto blank = start(level("<description>  </description>"));
    EXPECT_EQ(blank.hospital->getDescription(), "  ");
}

TEST_F(LevelLoader, NamesAreTrimmedAndCaseFree) {
    // Colour, booster and shape names are trimmed of spaces, tabs and newlines and matched without
    // regard to case.
    auto l =
        start(level("<rooms><ward x=\"1\" y=\"1\">\n  Purple\n</ward>"
                    "<booster x=\"2\" y=\"1\" shape=\"\tadjacent \">\n curerate </booster></rooms>"));
    // Next to the cure-rate booster.
    EXPECT_EQ(roomText(l, 1, 1), "W:PURPLE CR:5 CA:1");
    EXPECT_EQ(roomText(l, 2, 1), "B:CURERATE ADJACENT 3");
}

// The ward at x 7, the obstruction at x -1, the hallway at y 6 and the hallway at x 999 are each
// skipped with one trace, 4 in all. The in-grid ward still stands, and the hallway count stays at
// the default 4.
TEST_F(LevelLoader, RoomsAndHallwaysOutsideTheGridAreSkippedWithATrace) {
    auto l = start(
        level(R"(<rooms><ward x="7" y="1">red</ward><obstruction x="-1" y="0"/><ward x="1" y="1">red</ward></rooms>
        <hallways><hallway orientation="h" x="2" y="6"/><hallway x="999" y="0"/></hallways>)"));
    EXPECT_EQ(roomText(l, 1, 1), "W:RED CR:5 CA:1");
    EXPECT_EQ(hallwayCount(l), 4);
    EXPECT_EQ(traces.size(), 4u);
}

// The second tableau is not read at all. Its "pink" ward, which the error tests show is refused
// inside a read element, does not stop loading here. The hand, its maximum size and the model's
// seed all match the file with one tableau.
TEST_F(LevelLoader, ASecondTableauIsIgnoredUnread) {
    const std::string first = "<tableau><handSize>1</handSize><diseaseWeights><red>1</red></diseaseWeights></tableau>";
    const std::string second =
        "<tableau><handSize>4</handSize><force><booster>curerate</booster><ward>pink</ward></force></tableau>";
    auto once = load(level(first));
    auto twice = load(level(first + second));
    ASSERT_TRUE(twice.level) << twice.error;
    ASSERT_EQ(twice.tableau->getHand().size(), 1u);
    EXPECT_EQ(twice.tableau->getHand()[0]->toString(), "W:RED CR:5 CA:1");
    EXPECT_EQ(twice.tableau->getMaxSize(), 1);
    EXPECT_EQ(twice.hospital->getRandom().getSeed(), once.hospital->getRandom().getSeed());
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("<tableau>: a second tableau is ignored"), std::string::npos) << traces[0];
}

// Weight keys are matched without regard to case, and a later key wins, so RED's 3 replaces red's
// 1. Totals: diseases 3 + 2.5 = 5.5, boosters 0 with waiting at 0, and rooms 0.5 + 3 = 3.5.
TEST_F(LevelLoader, WeightMapsHoldTheNamedKeysLastOneWinning) {
    auto l = load(level(R"(<tableau><handSize>0</handSize>
        <diseaseWeights><red>1</red><Blue>2.5</Blue><RED>3</RED></diseaseWeights>
        <boostWeights><waiting>0</waiting></boostWeights>
        <shapeWeights><diagonals>4</diagonals></shapeWeights>
        <wardWeight>0.5</wardWeight><boosterWeight>3</boosterWeight></tableau>)"));
    ASSERT_TRUE(l.level) << l.error;
    auto& hand = l.hand();
    EXPECT_EQ(hand.getDiseaseWeights()[DiseaseType::RED], 3);
    EXPECT_EQ(hand.getDiseaseWeights()[DiseaseType::BLUE], 2.5);
    EXPECT_EQ(hand.getDiseaseWeightTotal(), 5.5);
    EXPECT_EQ(hand.getBoosterWeightTotal(), 0);
    EXPECT_EQ(hand.getBoostShapeWeights()[BoostShape::DIAGONALS], 4);
    EXPECT_EQ(hand.getWardWeight(), 0.5);
    EXPECT_EQ(hand.getBoosterWeight(), 3);
    EXPECT_EQ(hand.getRoomWeightTotal(), 3.5);
}

// The scene and the tools must see the same level from the same stored seed.
TEST_F(LevelLoader, SameFileAndStoredSeedGiveTheSameLevel) {
    const auto text = readLevelData("fixture/level_full.xml");
    const std::string path = "levels/fixture/level_full.xml";
    // Each snapshot joins the grid text, the hand, the queued patients and the final seed, all
    // built from the seed levelSeed gives for the stored text and the path.
    const auto snapshot = [&](const std::string& stored) {
        auto l = start(text, path, velmora::gl::levels::levelSeed(stored, path));
        std::string s = l.hospital->getGridText();
        for (const auto& room : l.tableau->getHand()) s += room->toString();
        for (const auto& patient : l.hospital->getPatientQueue().getPatients()) s += patient->toString();
        s += std::to_string(l.hospital->getRandom().getSeed());
        return s;
    };
    EXPECT_EQ(snapshot("ABCDEFGH"), snapshot("ABCDEFGH"));
    // The same stored text must reproduce every part, and a different one must change at least one
    // part.
    EXPECT_NE(snapshot("ABCDEFGH"), snapshot("QWERTYUI"));
}

}  // namespace
}  // namespace quillory_test
