// The tutorial autoplayer on the tests' small tutorials: the tour is won
// through the map, and broken forced actions fail naming the turn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "TestData.hpp"
#include "autoplay/TutorialAutoplayer.hpp"
#include "velmora/gl/Random.hpp"

namespace {

using autoplay::TutorialAutoplayer;
using velmora::gl::Random;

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

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// What a player replaying the plan on a real window relies on: the waits
// name pixels to look for, the map's marks say what its buttons show
// before and after, and the tutorial list's pixels lie on the played row.
TEST(TutorialAutoplayerTest, WithProbesTheWaitsNamePixelsAndTheMapIsMarked) {
    const std::string tour = "levels/tut/tutorial_tour.xml";
    auto player = autoplayerFor(tour);
    player.setProbes(true);
    const auto failure = player.play(tour);
    ASSERT_FALSE(failure) << *failure;
    std::vector<std::vector<std::string>> nodes;
    std::vector<std::string> tutorials;
    std::vector<std::string> row;
    for (const auto& line : player.plan()) {
        const auto w = words(line);
        if (w[0] == "wait") {
            // NAME SECONDS, then X Y RRGGBB triples inside the design area.
            ASSERT_EQ((w.size() - 3) % 3, 0u) << line;
            // The game moves on by itself in these: a player must see their end.
            if (w[1] == "phases" || w[1] == "launch" || w[1] == "map" || w[1] == "tutorials") {
                EXPECT_GE(w.size(), 6u) << "no probe: " << line;
            }
            EXPECT_LE(w.size(), 3u + 3 * 5) << line;
            for (std::size_t i = 3; i + 2 < w.size(); i += 3) {
                EXPECT_LT(std::abs(std::stoi(w[i])), 600) << line;
                EXPECT_LT(std::abs(std::stoi(w[i + 1])), 450) << line;
                EXPECT_EQ(w[i + 2].size(), 6u) << line;
            }
            if (w[1] == "tutorials") tutorials = w;
        } else if (w[0] == "mark" && w[1] == "node" && w[6] == tour) {
            nodes.push_back(w);
        } else if (w[0] == "mark" && w[1] == "tutorial" && w[6] == tour) {
            row = w;
        }
    }
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0][7] + " " + nodes[0][8], "open pulsing");
    EXPECT_EQ(nodes[1][7] + " " + nodes[1][8], "done still");
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row[7], "done");
    ASSERT_GE(tutorials.size(), 6u);
    const double x = std::stod(row[2]), y = std::stod(row[3]), w = std::stod(row[4]), h = std::stod(row[5]);
    for (std::size_t i = 3; i + 2 < tutorials.size(); i += 3) {
        const double px = std::stod(tutorials[i]), py = std::stod(tutorials[i + 1]);
        EXPECT_TRUE(px >= x && px < x + w && py >= y && py < y + h) << px << " " << py;
    }
}

// The first tutorial's script cures its three monsters by itself: each
// forced build takes the ward its message names (the hand shows the rooms
// sorted, yellow above red), so the game is won on turn 5, whose message
// says that the goal is met, and no free turn is needed.
TEST(TutorialAutoplayerTest, TheFirstTutorialIsWonOnTheTurnThatSaysSo) {
    const std::string file = "levels/intro/tutorial_fundamental-1.xml";
    const char* root = std::getenv("QUILLORY_SOURCE_DIR");
    const std::filesystem::path assets = std::filesystem::path(root ? root : ".") / "assets";
    TutorialAutoplayer player(assets, test_data::readFile((assets / "levels" / "level_select.xml").string()));
    const auto failure = player.play(file);
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(player.endTurn(), 5);
}

// What a run leaves to compare with another: its plan, and the stage at the
// end of every wait.
struct Played {
    std::vector<std::string> plan;
    std::vector<std::pair<std::string, std::string>> pictures;
};

// The clock that generators built without a seed read, set to `seconds`
// since the epoch while it lives.
class ClockAt {
public:
    explicit ClockAt(double seconds) : previous_(Random::setClock([seconds] { return seconds * 1000; })) {}
    ~ClockAt() { Random::setClock(std::move(previous_)); }
    ClockAt(const ClockAt&) = delete;
    ClockAt& operator=(const ClockAt&) = delete;

private:
    Random::Clock previous_;
};

// An empty folder of its own, removed with everything in it.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillory-autoplay-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::filesystem::path path;
};

// A plan is the same on every run, probes included, whenever the run
// happens: the patients' idle motions and the level's seed (and with it the
// ground's decorations) are the same on every run. The two runs happen at
// moments that would give different seeds, so different grounds, which show
// through the ward card while it fades in: at these two moments enough to
// change which of the card's pixels settle last. The stage at the end of
// every wait is compared too, so that a ground drawn differently shows
// wherever it lies.
TEST(TutorialAutoplayerTest, TwoRunsWithProbesWriteTheSamePlan) {
    const std::string file = "levels/intro/tutorial_fundamental-1.xml";
    const char* root = std::getenv("QUILLORY_SOURCE_DIR");
    const std::filesystem::path assets = std::filesystem::path(root ? root : ".") / "assets";
    const auto set = test_data::readFile((assets / "levels" / "level_select.xml").string());
    std::vector<Played> runs;
    for (const double moment : {1'765'000'000.0, 1'765'000'003.0}) {
        const ClockAt clock(moment);
        const Folder folder;
        ASSERT_FALSE(folder.path.empty());
        TutorialAutoplayer player(assets, set);
        player.setProbes(true);
        player.setPictures(folder.path);
        const auto failure = player.play(file);
        ASSERT_FALSE(failure) << *failure;
        Played played{player.plan(), {}};
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            played.pictures.emplace_back(entry.path().filename().string(), test_data::readFile(entry.path().string()));
        std::sort(played.pictures.begin(), played.pictures.end());
        runs.push_back(std::move(played));
    }
    const auto& [plan0, pictures0] = runs[0];
    const auto& [plan1, pictures1] = runs[1];
    ASSERT_EQ(plan0.size(), plan1.size());
    for (std::size_t i = 0; i < plan0.size(); ++i) EXPECT_EQ(plan0[i], plan1[i]) << "line " << i + 1;
    ASSERT_FALSE(pictures0.empty());
    ASSERT_EQ(pictures0.size(), pictures1.size());
    for (std::size_t i = 0; i < pictures0.size(); ++i) {
        EXPECT_EQ(pictures0[i].first, pictures1[i].first);
        EXPECT_TRUE(pictures0[i].second == pictures1[i].second) << pictures0[i].first << " differs";
    }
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
