/*
 * Tests the sim tool's level and level-replay commands by running it through sim_test::sim and
 * checking exit status, standard output and standard error. The level command prints one JSON line
 * whose values and key order are checked against two fixture files. Its seed comes either from
 * --seed or from --stored-seed, which levelSeed turns into a level seed using the path as typed. A
 * replay on a level must match a sim::Replay built by hand after Analytics is reset, and golden
 * files pin the whole output of three fixtures. A refused file exits 1, a bad argument list exits
 * 2, and neither prints anything on standard output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TestData.hpp"
#include "sim/Replay.hpp"
#include "sim/ReplayCommand.hpp"
#include "sim/Sim.hpp"
#include "sim/SimRun.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/gl/levels/LevelLoader.hpp"
#include "velmora/gl/levels/LevelPath.hpp"

namespace {

using nlohmann::json;

using test_data::dataPath;

using test_data::readFile;

using sim_test::Run;
using sim_test::sim;

// These are full paths from dataPath, and --stored-seed mixes the path as typed into the seed, so
// any test comparing seeds must pass these same strings.
const std::string FULL = dataPath("levels/fixture/level_full.xml");
const std::string TUTORIAL = dataPath("levels/tut/tutorial_a.xml");

TEST(SimLevel, PrintsTheLoadedLevel) {
    const auto run = sim({"level", FULL, "--seed", "ABCDEFGH"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Exactly one line: the only newline is the last byte, so the whole output parses as a single
    // JSON value.
    ASSERT_EQ(run.out.back(), '\n');
    ASSERT_EQ(run.out.find('\n'), run.out.size() - 1);
    const auto level = json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& item : level.items()) keys.push_back(item.key());
    // nlohmann sorts keys; the order on the line is checked below.
    EXPECT_EQ(level["seed"], "ABCDEFGH");
    EXPECT_EQ(level["type"], "FIXTURE/FULL");
    EXPECT_EQ(level["name"], "Full fixture");
    EXPECT_EQ(level["description"], "A level that uses every element & value form.");
    EXPECT_EQ(level["grid"][0], "0 0");
    EXPECT_EQ(level["grid"][11], "W:RED CR:5 CA:1");
    EXPECT_EQ(level["grid"][12], "LOBBY");
    EXPECT_EQ(level["hand"].size(), 5u);
    EXPECT_EQ(level["hand"][0], "W:RED CR:5 CA:1");
    EXPECT_EQ(level["hand"][1], "W:BLUE CR:2 CA:2");
    EXPECT_EQ(level["hand"][2], "W:YELLOW CR:2 CA:1");
    EXPECT_EQ(level["queue"], json::array({"RED:3", "BLUE:5"}));
    EXPECT_EQ(level["arrivals"]["overrides"], 3);
    EXPECT_EQ(level["arrivals"]["sections"].size(), 2u);
    EXPECT_EQ(level["handGenerator"]["wardWeight"], 2);
    EXPECT_EQ(level["win"], 12);
    EXPECT_EQ(level["lose"], 4);
    EXPECT_EQ(level["forcedTurnToWin"], 3);
    EXPECT_EQ(level["skipLobbyAtStart"], true);
    EXPECT_EQ(level["skippable"], false);
    EXPECT_EQ(level["phasePeriodMultiplier"], 1.5);
    ASSERT_EQ(level["turns"].size(), 3u);
    EXPECT_EQ(level["turns"][0]["messages"][0]["text"], "This is a <u><b>red</b></u> ward.");
    EXPECT_EQ(level["turns"][0]["action"], json({{"action", "BUILD"}, {"param", 42}}));
    EXPECT_EQ(level["turns"][1]["turn"], 2);
    EXPECT_EQ(level["turns"][1]["action"]["param"], 29);
    EXPECT_EQ(level["turns"][2]["patients"], nullptr);
    // The expected order of the keys on the printed line, which the parsed json cannot show.
    const std::vector<std::string> order{"seed",
                                         "type",
                                         "name",
                                         "description",
                                         "grid",
                                         "h",
                                         "v",
                                         "hand",
                                         "handView",
                                         "queue",
                                         "qseed",
                                         "tseed",
                                         "arrivals",
                                         "handGenerator",
                                         "win",
                                         "lose",
                                         "forcedTurnToWin",
                                         "skipLobbyAtStart",
                                         "skippable",
                                         "phasePeriodMultiplier",
                                         "turns"};
    std::size_t at = 0;
    for (const auto& key : order) {
        // Each search starts where the previous key was found, so a key printed before its
        // predecessor is missed and the assertion names it.
        const auto found = run.out.find("\"" + key + "\":", at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
}

TEST(SimLevel, HandViewIsTheHandSortedAsTheHandViewShowsIt) {
    const auto level = json::parse(sim({"level", FULL, "--seed", "ABCDEFGH"}).out);
    // The expected view is the hand sorted in descending string order, so "W:YELLOW" comes before
    // "W:RED" and "W:BLUE" because Y > R > B.
    std::vector<std::string> sorted = level["hand"];
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(level["handView"], json(sorted));
    EXPECT_EQ(level["handView"][0], "W:YELLOW CR:2 CA:1");
}

TEST(SimLevel, StoredSeedMakesTheLevelSeedFromThePathAsTyped) {
    // --stored-seed must print the seed levelSeed derives from the stored seed and FULL; feeding
    // that seed back through --seed must give an identical object, so the two options differ only
    // in how the seed is found.
    const auto level = json::parse(sim({"level", FULL, "--stored-seed", "QWERTYUI"}).out);
    EXPECT_EQ(level["seed"], velmora::gl::levels::levelSeed("QWERTYUI", FULL));
    const auto direct = json::parse(sim({"level", FULL, "--seed", level["seed"]}).out);
    EXPECT_EQ(level, direct);
}

TEST(SimLevel, SameArgumentsSameOutput) {
    // Two runs with the same arguments must print the same bytes, for both fixtures.
    for (const auto& file : {FULL, TUTORIAL}) {
        EXPECT_EQ(sim({"level", file, "--stored-seed", "ABCDEFGH"}).out,
                  sim({"level", file, "--stored-seed", "ABCDEFGH"}).out);
    }
}

TEST(SimLevel, TutorialFixture) {
    const auto level = json::parse(sim({"level", TUTORIAL, "--seed", "TUTORIAL"}).out);
    EXPECT_EQ(level["type"], "TUT/A");
    EXPECT_EQ(level["skippable"], true);
    // A tutorial message can carry a click target, printed as "room 3 2" with its x of 3; a
    // message without a highlight prints null.
    EXPECT_EQ(level["turns"][0]["messages"][1]["click"], "room 3 2");
    EXPECT_EQ(level["turns"][0]["messages"][1]["x"], 3);
    EXPECT_EQ(level["turns"][1]["messages"][0]["highlight"], nullptr);
}

TEST(SimLevel, RefusedFilesAndBadArguments) {
    // The refusal names the file, the line and the element, and exits 1 with nothing printed.
    const auto broken = sim({"level", dataPath("levels/broken/unknown_colour.xml"), "--seed", "ABCDEFGH"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.out.empty());
    EXPECT_NE(broken.err.find("unknown_colour.xml: line 3: <ward>: Invalid constructor"), std::string::npos)
        << broken.err;
    const auto missing = sim({"level", dataPath("levels/none.xml"), "--seed", "ABCDEFGH"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read the level file"), std::string::npos);
    // Each of these argument lists exits 2 with nothing printed: a missing seed, both seed
    // options, a repeated seed, --size on level, a replay missing its script or its seed, and
    // --size on a level replay.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"level"},
             {"level", FULL},
             {"level", FULL, "--seed"},
             {"level", FULL, "--seed", "A", "--stored-seed", "B"},
             {"level", FULL, "--seed", "A", "--seed", "B"},
             {"level", FULL, "--size", "5", "--seed", "A"},
             {"replay", "--level", FULL, "--seed", "A"},
             {"replay", "--level", FULL, "--script", "x"},
             {"replay", "--level", FULL, "--seed", "A", "--script", "x", "--size", "5"},
         }) {
        const auto run = sim(args);
        // args.size() is printed only to tell the failing case apart.
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(SimLevel, ReplayOnALevelFollowsTheReplayContract) {
    const std::string script = dataPath("levels/fixture/level_full.txt");
    const auto run = sim({"replay", "--level", FULL, "--stored-seed", "ABCDEFGH", "--script", script});
    ASSERT_EQ(run.status, 0) << run.err;
    // The same as a replay set up by hand in the level scene's order.
    velmora::external::Analytics::shutdown();
    velmora::external::Analytics::setTransport(std::make_shared<velmora::external::NullAnalyticsTransport>());
    velmora::external::Analytics::init("1.0.1");
    std::string error;
    const auto file = velmora::gl::levels::LevelFile::parse(readFile(FULL), FULL, error);
    ASSERT_TRUE(file) << error;
    std::ostringstream expected;
    // The seed is derived from "ABCDEFGH" and FULL just as --stored-seed derives it in the run
    // above, so the two transcripts must match byte for byte.
    sim::Replay game(5, *file, FULL, velmora::gl::levels::levelSeed("ABCDEFGH", FULL), expected);
    std::vector<sim::ReplayCommand> commands;
    ASSERT_TRUE(sim::ReplayCommand::parseScript(readFile(script), commands, error)) << error;
    for (const auto& command : commands) game.apply(command);
    EXPECT_EQ(run.out, expected.str());
    // The file forces its win at turn 3: the game ends right after the
    // action taken in that turn, before any phase.
    EXPECT_NE(run.out.find("{\"step\":\"build 1 1 1\",\"accepted\":true,\"phase\":\"ACTION\",\"turn\":4,"),
              std::string::npos);
    EXPECT_NE(run.out.find("{\"step\":\"end\",\"accepted\":true,\"phase\":\"GAMEOVER\",\"turn\":4,"),
              std::string::npos);
    // rfind at position 0 returning 0 means the transcript begins with the init line at turn 0.
    EXPECT_EQ(run.out.rfind("{\"step\":\"init\",\"accepted\":true,\"phase\":\"ACTION\",\"turn\":0,", 0), 0u);
    // The level's starting hand and queue are the init line's.
    const auto level = json::parse(sim({"level", FULL, "--stored-seed", "ABCDEFGH"}).out);
    // The init line is the first line of the transcript, cut at its first newline.
    const auto init = json::parse(run.out.substr(0, run.out.find('\n')));
    EXPECT_EQ(init["hand"], level["hand"]);
    EXPECT_EQ(init["queue"], level["queue"]);
    EXPECT_EQ(init["grid"], level["grid"]);
    EXPECT_EQ(init["qseed"], level["qseed"]);
}

TEST(SimLevel, ReplayOfARefusedLevelPrintsNothing) {
    const std::string script = dataPath("levels/fixture/level_full.txt");
    // The script is a valid one, so the only failure is the level file.
    const auto run = sim(
        {"replay", "--level", dataPath("levels/broken/missing_action_type.xml"), "--seed", "A", "--script", script});
    // The level is refused before any step is taken, so the exit is 1 and no transcript line is
    // printed.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("<action>: unexpected type \"null\""), std::string::npos) << run.err;
}

// Golden transcripts of the fixtures, so any change to what a level file
// gives is seen.
TEST(SimLevel, Goldens) {
    struct Golden {
        const char* level;
        const char* stored;
        const char* golden;
    };
    // Each fixture is paired with the stored seed it is run with and the golden output it must
    // print.
    const Golden goldens[] = {
        {"levels/fixture/level_full.xml", "ABCDEFGH", "levels/golden/level_full.json"},
        {"levels/tut/tutorial_a.xml", "QWERTYUI", "levels/golden/tutorial_a.json"},
        {"levels/fixture/level_12.xml", "ZZZZZZZZ", "levels/golden/level_12.json"},
    };
    for (const auto& g : goldens) {
        // The path as typed decides the seed: the goldens use the data-relative one.
        const auto run = sim({"level", dataPath(g.level), "--seed",
                              velmora::gl::levels::levelSeed(g.stored, std::string("tests/data/") + g.level)});
        EXPECT_EQ(run.out, readFile(dataPath(g.golden))) << g.level;
    }
}

}  // namespace
