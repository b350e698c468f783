#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestData.hpp"
#include "sim/JsonText.hpp"
#include "sim/RandomLevelCommand.hpp"
#include "sim/Replay.hpp"
#include "sim/Sim.hpp"
#include "sim/SimRun.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/RandomLevelGenerator.hpp"
#include "velmora/gl/Tableau.hpp"

namespace {

std::string dataPath(const std::string& dir, const std::string& name) {
    return test_data::dataPath(dir + "/" + name);
}

using test_data::readFile;

using sim_test::Run;
using sim_test::sim;

// A script in a temporary file, removed with the object.
struct ScriptFile {
    explicit ScriptFile(const std::string& text) {
        path = (std::filesystem::temp_directory_path() /
                ("quillory-random-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".txt"))
                   .string();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~ScriptFile() { std::remove(path.c_str()); }
    std::string path;
};

TEST(SimRandom, NextSeedFollowsTheChain) {
    const std::pair<const char*, const char*> cases[] = {{"ABCDEFGH", "PZMFNBKJ"}, {"QWERTYUI", "TOBYPLNL"}};
    for (const auto& [seed, next] : cases) {
        const auto run = sim({"nextseed", seed});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, std::string(next) + "\n");
    }
}

// Levels worked out independently of the game's code, one per notable case:
// the two worked seeds, no obstruction, a cell drawn twice, the lobby's cell
// drawn, two colours, three colours, four hard colours.
TEST(SimRandom, RandLevelMatchesTheGoldenDumps) {
    for (const char* seed :
         {"ABCDEFGH", "QWERTYUI", "UQEJZYIV", "NYKUCWVS", "LANAZYHL", "VZGKGQKE", "LIYVSZCX", "KOKBJSDI"}) {
        const auto run = sim({"randlevel", seed});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, readFile(dataPath("randlevel", std::string(seed) + ".json"))) << seed;
    }
}

TEST(SimRandom, RandLevelTakesAnyTextAsItsSeed) {
    // The model hashes whatever it is given, like the play scene does.
    for (const char* seed : {"", "abc", "not a seed"}) {
        const auto run = sim({"randlevel", seed});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("{\"picks\":[", 0), 0u) << run.out;
    }
}

TEST(SimRandom, BadArgumentsGiveUsage) {
    const std::vector<std::vector<std::string>> cases{
        {"nextseed"},
        {"nextseed", "A", "B"},
        {"randlevel"},
        {"randlevel", "A", "B"},
        {"replay", "--random", "--seed", "ABCDEFGH"},
        {"replay", "--random", "--random", "--seed", "ABCDEFGH", "--script", "x"},
        {"replay", "--random", "--seed", "ABCDEFGH", "--script", "x", "--size", "5"},
    };
    for (const auto& args : cases) {
        const auto run = sim(args);
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_NE(run.err.find("usage"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST(SimRandom, NumbersAreShortestExact) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},    {1, "1"},       {0.2, "0.2"},       {0.6, "0.6"}, {4.510300869010528, "4.510300869010528"},
        {-0.0, "0"}, {2.25, "2.25"}, {100000, "100000"},
    };
    for (const auto& [value, text] : cases) {
        std::string json;
        sim::appendJsonNumber(json, value);
        EXPECT_EQ(json, text);
    }
}

TEST(SimRandom, ReplaySetsUpTheRandomLevel) {
    ScriptFile script("");
    const auto run = sim({"replay", "--random", "--seed", "ABCDEFGH", "--script", script.path});
    ASSERT_EQ(run.status, 0) << run.err;

    // The same set-up by hand: board, hand, level, lobby and first arrivals.
    std::ostringstream expected;
    sim::Replay game(5, "ABCDEFGH", expected, "RANDOM",
                     [](auto& hospital, auto& tableau) { velmora::gl::generateRandomLevel(hospital, tableau); });
    EXPECT_EQ(run.out, expected.str());
    EXPECT_EQ(game.getHospital().getEndCondition().getNumPatsToKill(), 20);
    EXPECT_EQ(game.getHospital().getType(), "RANDOM");
    // The obstructions of the worked seed stand on the grid (a plain room
    // shows its cell).
    for (const char* cell : {"\"0 4\"", "\"4 3\"", "\"0 2\""}) {
        EXPECT_NE(run.out.find(cell), std::string::npos) << cell << run.out;
    }
}

TEST(SimRandom, ReplayDiffersOnlyInSetUp) {
    // Without the flag the same seed plays the plain game, unchanged.
    ScriptFile script("pass\n");
    const auto plain = sim({"replay", "--seed", "ABCDEFGH", "--script", script.path});
    const auto random = sim({"replay", "--random", "--seed", "ABCDEFGH", "--script", script.path});
    const auto flagLast = sim({"replay", "--seed", "ABCDEFGH", "--script", script.path, "--random"});
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(random.status, 0);
    EXPECT_NE(plain.out, random.out);
    EXPECT_EQ(random.out, flagLast.out);
    EXPECT_EQ(random.out.rfind("{\"step\":\"init\",\"accepted\":true,\"phase\":\"ACTION\"", 0), 0u);
}

TEST(SimRandom, ReplayGolden) {
    const auto run = sim({"replay", "--random", "--seed", "QWERTYUI", "--script", dataPath("replay", "random.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, readFile(dataPath("replay", "random_QWERTYUI.jsonl")));
}

}  // namespace
