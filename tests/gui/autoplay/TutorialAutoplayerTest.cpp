// The tutorial autoplayer on the tests' small tutorials: the tour is won
// through the map, and broken forced actions fail naming the turn.

#include <gtest/gtest.h>

#include <algorithm>

#include "TestData.hpp"
#include "velmora/gui/autoplay/TutorialAutoplayer.hpp"

namespace {

using velmora::gui::autoplay::TutorialAutoplayer;

// The map tests' nine islands, with the tutorial under test in island 0's
// first place.
TutorialAutoplayer autoplayerFor(const std::string& file) {
    std::string set = test_data::readFile(test_data::dataPath("levelset/nine_islands.xml"));
    const std::string first = "levels/island0/tutorial_start0.xml";
    set.replace(set.find(first), first.size(), file);
    return TutorialAutoplayer(test_data::dataPath(""), set);
}

bool hasLineStarting(const std::vector<std::string>& plan, const std::string& start) {
    return std::any_of(plan.begin(), plan.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

TEST(TutorialAutoplayerTest, TheTourIsWonThroughTheMapAndItsPlanKept) {
    const std::string tour = "levels/tut/tutorial_tour.xml";
    auto player = autoplayerFor(tour);
    const auto failure = player.play(tour);
    EXPECT_FALSE(failure) << *failure;
    const auto& plan = player.plan();
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(plan.front(), "# " + tour);
    for (const char* kind : {"press ", "move ", "release ", "click ", "wait phases 3.0", "wait card 0.5"})
        EXPECT_TRUE(hasLineStarting(plan, kind)) << kind;
    EXPECT_EQ(TutorialAutoplayer::planName(tour), "tut_tutorial_tour.plan");
}

TEST(TutorialAutoplayerTest, AFileTheMapDoesNotNameIsRefused) {
    auto player = autoplayerFor("levels/tut/tutorial_tour.xml");
    const auto failure = player.play("levels/tut/tutorial_a.xml");
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, "levels/tut/tutorial_a.xml: turn 0: not a tutorial on the map");
}

struct Broken {
    std::string file;
    std::string failure;
};

class BrokenTutorialTest : public testing::TestWithParam<Broken> {};

TEST_P(BrokenTutorialTest, FailsNamingTheFileAndTheTurn) {
    auto player = autoplayerFor(GetParam().file);
    const auto failure = player.play(GetParam().file);
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenTutorialTest,
    testing::Values(
        Broken{"levels/autoplay/tutorial_hand.xml",
               "levels/autoplay/tutorial_hand.xml: turn 0: the forced build takes hand room 5, but the hand "
               "holds 3"},
        Broken{"levels/autoplay/tutorial_queue.xml",
               "levels/autoplay/tutorial_queue.xml: turn 2: the forced cure names queue position 9, beyond "
               "the queue"}));

}  // namespace
