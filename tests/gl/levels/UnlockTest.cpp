/*
 * Exercises Unlock's progression rules against a two-island LevelSet parsed from inline XML. It
 * checks which levels a win or a skip opens, which levels may launch, when island arrows move, and
 * how the current and furthest islands are tracked. It also checks which flags the level and arrow
 * icons carry. Each fixture builds fresh statuses from the set, keyed by level path, and tests
 * mutate them in place through complete and skip before reading allowedAccess, completed and
 * newLevel back.
 */
#include <gtest/gtest.h>

#include "velmora/gl/levels/LevelSet.hpp"
#include "velmora/gl/levels/Unlock.hpp"

namespace {

using velmora::gl::levels::IslandArrow;
using velmora::gl::levels::IslandState;
using velmora::gl::levels::LevelSet;
using velmora::gl::levels::LevelStatusMap;
using velmora::gl::levels::Unlock;

// Island 0: tutorial T, node A, optional P, node B, forward arrow.
// Island 1: back arrow, node C.
const char* const TWO_ISLANDS =
    "<levelset><levels><tutorial file=\"levels/tutorial_t.xml\"/><level file=\"levels/a.xml\"/>"
    "<level file=\"levels/b.xml\"/></levels><puzzles><level file=\"levels/p.xml\"/></puzzles>"
    "<structure><node x=\"0\" y=\"0\"/><node x=\"100\" y=\"0\"/><optional x=\"100\" y=\"60\"/>"
    "<node x=\"200\" y=\"0\"/><arrow x=\"300\" y=\"0\"/></structure></levelset>"
    "<levelset><levels><level file=\"levels/c.xml\"/></levels><puzzles/>"
    "<structure><arrow x=\"0\" y=\"300\"/><node x=\"0\" y=\"0\"/></structure></levelset>";

// Fresh statuses open only the tutorial, as OnlyOpenLevelsLaunch shows, so every test starts from
// that single open level; open reads allowedAccess for levels/<f>.xml.
struct UnlockRules : ::testing::Test {
    LevelSet set = LevelSet::read(TWO_ISLANDS);
    LevelStatusMap statuses = set.freshStatuses();
    bool open(const std::string& f) { return statuses.at("levels/" + f + ".xml")->allowedAccess; }
};

// complete returns true only when the path is known and the win changes something. The repeat win
// on a, after b was closed by hand, returns false and leaves b closed, and an unknown path also
// returns false. Only t and a count as won, hence 2.
TEST_F(UnlockRules, AFirstWinOpensTheLinksOnceASecondChangesNothing) {
    EXPECT_TRUE(Unlock::complete(statuses, "levels/tutorial_t.xml"));
    EXPECT_TRUE(open("a"));
    EXPECT_TRUE(Unlock::complete(statuses, "levels/a.xml"));
    EXPECT_TRUE(open("b"));
    EXPECT_TRUE(open("p"));
    statuses.at("levels/b.xml")->allowedAccess = false;
    EXPECT_FALSE(Unlock::complete(statuses, "levels/a.xml"));
    EXPECT_FALSE(open("b"));
    EXPECT_FALSE(Unlock::complete(statuses, "levels/none.xml"));
    EXPECT_EQ(Unlock::countCompleted(statuses), 2);
}

// skip returns true for any known level, even one already won, but a won level opens nothing. skip
// never sets completed, so only the single real win on a is counted.
TEST_F(UnlockRules, ASkipOpensTheLinksOfALevelNotWonAndNeverCounts) {
    EXPECT_TRUE(Unlock::skip(statuses, "levels/tutorial_t.xml"));
    EXPECT_TRUE(open("a"));
    EXPECT_FALSE(statuses.at("levels/tutorial_t.xml")->completed);

    Unlock::complete(statuses, "levels/a.xml");
    statuses.at("levels/b.xml")->allowedAccess = false;
    EXPECT_TRUE(Unlock::skip(statuses, "levels/a.xml"));  // won: opens nothing, still saved
    EXPECT_FALSE(open("b"));
    EXPECT_FALSE(Unlock::skip(statuses, "levels/none.xml"));
    EXPECT_EQ(Unlock::countCompleted(statuses), 1);
}

// Launching needs allowedAccess; an unknown path is refused with false rather than an exception.
TEST_F(UnlockRules, OnlyOpenLevelsLaunch) {
    EXPECT_TRUE(Unlock::mayLaunch(statuses, "levels/tutorial_t.xml"));
    EXPECT_FALSE(Unlock::mayLaunch(statuses, "levels/a.xml"));
    EXPECT_FALSE(Unlock::mayLaunch(statuses, "levels/none.xml"));
}

// isFinalLevel needs all three: setNum equal to FINAL_SET_NUM, not optional, and the default empty
// nextLevel. Each variant breaks exactly one of them.
TEST_F(UnlockRules, TheFinalLevelIsTheLastNodeOfIslandEight) {
    velmora::gl::levels::LevelStatus last;
    last.setNum = Unlock::FINAL_SET_NUM;
    EXPECT_TRUE(Unlock::isFinalLevel(last));
    auto optional = last;
    optional.optional = true;
    EXPECT_FALSE(Unlock::isFinalLevel(optional));
    auto notLast = last;
    notLast.nextLevel = "levels/x.xml";
    EXPECT_FALSE(Unlock::isFinalLevel(notLast));
    auto earlier = last;
    earlier.setNum = 7;
    EXPECT_FALSE(Unlock::isFinalLevel(earlier));
}

// The forward arrow of island 0 moves only once b, the last node before it, is won, only while the
// current island is 0, and only if another island exists within the count given last.
// backArrowMoves needs the current island to be the arrow's island, and island 0 has nowhere to go
// back to.
TEST_F(UnlockRules, ArrowsMoveOnlyFromTheirOwnIslandAndWithinTheMap) {
    const IslandArrow forward = set.levelArrows.at(0);
    EXPECT_FALSE(Unlock::forwardArrowMoves(statuses, forward, 0, {0, 0}, 2));
    Unlock::complete(statuses, "levels/b.xml");
    EXPECT_TRUE(Unlock::forwardArrowMoves(statuses, forward, 0, {0, 0}, 2));
    EXPECT_FALSE(Unlock::forwardArrowMoves(statuses, forward, 0, {1, 1}, 2));
    EXPECT_FALSE(Unlock::forwardArrowMoves(statuses, forward, 0, {0, 0}, 1));  // the last island
    EXPECT_TRUE(Unlock::backArrowMoves(1, {1, 1}));
    EXPECT_FALSE(Unlock::backArrowMoves(1, {0, 1}));
    EXPECT_FALSE(Unlock::backArrowMoves(0, {0, 0}));
}

// moveTo sets the current island and keeps the furthest as the highest reached, so moving to 4 and
// then to 2 gives {2, 4}. Targets outside 0..count-1, such as 9 of 9 or -1, give an empty result.
// Random mode unlocks from island 6 upward.
TEST_F(UnlockRules, MovingKeepsTheFurthestIsland) {
    auto state = Unlock::moveTo({0, 0}, 4, 9);
    ASSERT_TRUE(state);
    state = Unlock::moveTo(*state, 2, 9);
    EXPECT_EQ(*state, (IslandState{2, 4}));
    EXPECT_FALSE(Unlock::moveTo(*state, 9, 9));
    EXPECT_FALSE(Unlock::moveTo(*state, -1, 9));
    EXPECT_FALSE(Unlock::unlocksRandomMode(5));
    EXPECT_TRUE(Unlock::unlocksRandomMode(6));
    EXPECT_TRUE(Unlock::unlocksRandomMode(8));
}

TEST_F(UnlockRules, LevelIconsPulseOnlyWhenNewOpenAndOnTheShownIsland) {
    using Icon = Unlock::LevelIcon;
    // t refers to the shared status, so the later complete and the newLevel change show through it
    // without a fresh lookup.
    const auto& t = *statuses.at("levels/tutorial_t.xml");
    // The fourth flag is the pulse: it turns off when island 1 is shown, and later when newLevel
    // is cleared. Completing t turns on the third flag.
    EXPECT_EQ(Unlock::levelIcon(t, {0, 0}), (Icon{true, false, false, true}));
    EXPECT_EQ(Unlock::levelIcon(t, {1, 1}), (Icon{true, false, false, false}));
    EXPECT_EQ(Unlock::levelIcon(*statuses.at("levels/a.xml"), {0, 0}), (Icon{false, true, false, false}));
    Unlock::complete(statuses, "levels/tutorial_t.xml");
    EXPECT_EQ(Unlock::levelIcon(t, {0, 0}), (Icon{true, false, true, true}));
    statuses.at("levels/tutorial_t.xml")->newLevel = false;
    EXPECT_EQ(Unlock::levelIcon(t, {0, 0}), (Icon{true, false, true, false}));
}

// The forward arrow starts with only its first flag set, and winning b switches to the third. It
// goes blank when another island is current or the furthest island is already past 0. The optional
// last argument adds the second flag.
TEST_F(UnlockRules, ArrowIconsFollowTheRequiredLevelAndTheFurthestIsland) {
    using Icon = Unlock::ArrowIcon;
    const IslandArrow forward = set.levelArrows.at(0);
    const IslandArrow back = set.levelArrows.at(1);
    EXPECT_EQ(Unlock::arrowIcon(statuses, forward, {0, 0}), (Icon{true, false, false}));
    EXPECT_EQ(Unlock::arrowIcon(statuses, back, {1, 1}), (Icon{false, true, false}));
    Unlock::complete(statuses, "levels/b.xml");
    EXPECT_EQ(Unlock::arrowIcon(statuses, forward, {0, 0}), (Icon{false, false, true}));
    EXPECT_EQ(Unlock::arrowIcon(statuses, forward, {0, 1}), (Icon{false, false, false}));
    EXPECT_EQ(Unlock::arrowIcon(statuses, forward, {1, 1}), (Icon{false, false, false}));
    EXPECT_EQ(Unlock::arrowIcon(statuses, forward, {0, 0}, true), (Icon{false, true, true}));
}

// tutorials keeps paths where tutorial_ follows a forward slash, at any depth, so the backslash
// path and mytutorial_ are left out. The kept entries are the same pointers as in statuses, not
// copies.
TEST_F(UnlockRules, TutorialsAreFoundByTheirNameAfterASlashAndShared) {
    statuses["levels\\tutorial_back.xml"] = std::make_shared<velmora::gl::levels::LevelStatus>();
    statuses["levels/sub/tutorial_deep.xml"] = std::make_shared<velmora::gl::levels::LevelStatus>();
    statuses["levels/mytutorial_x.xml"] = std::make_shared<velmora::gl::levels::LevelStatus>();
    const auto tutorials = Unlock::tutorials(statuses);
    ASSERT_EQ(tutorials.size(), 2u);
    EXPECT_EQ(tutorials.at("levels/tutorial_t.xml"), statuses.at("levels/tutorial_t.xml"));
    EXPECT_TRUE(tutorials.count("levels/sub/tutorial_deep.xml"));
    EXPECT_FALSE(Unlock::isTutorialPath("levels\\tutorial_back.xml"));
}

}  // namespace
