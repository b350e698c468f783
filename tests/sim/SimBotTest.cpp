#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestData.hpp"
#include "sim/Bot.hpp"
#include "sim/BotCommand.hpp"
#include "sim/Sim.hpp"
#include "sim/SimRun.hpp"

namespace {

namespace fs = std::filesystem;

using test_data::dataPath;

using sim_test::Run;
using sim_test::sim;

const std::string PUZZLE = dataPath("content/valid/levels/island0/puzzle_a.xml");
const std::string LEVEL = dataPath("content/valid/levels/island0/level_0.xml");

std::string lastLine(const std::string& text) {
    const auto end = text.find_last_not_of('\n');
    const auto start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class ScriptFile {
public:
    explicit ScriptFile(const std::string& text)
        : path(fs::temp_directory_path() / ("quillory-bot-" + std::to_string(::getpid()) + ".txt")) {
        std::ofstream(path) << text;
    }
    ~ScriptFile() { fs::remove(path); }
    fs::path path;
};

// The bot's script, replayed on the same level and seed, ends won, and it
// uses only what a player has: no pass.
TEST(SimBot, WinsAndItsScriptReplaysToTheWin) {
    for (const auto& level : {PUZZLE, LEVEL}) {
        SCOPED_TRACE(level);
        const auto found = sim({"bot", "--level", level, "--seed", "KLMNOPQR", "--budget", "120"});
        ASSERT_EQ(found.status, 0) << found.err;
        EXPECT_EQ(found.err.rfind("won in ", 0), 0u) << found.err;
        EXPECT_EQ(found.out.find("pass"), std::string::npos);
        const ScriptFile script(found.out);
        const auto replay = sim({"replay", "--level", level, "--seed", "KLMNOPQR", "--script", script.path.string()});
        ASSERT_EQ(replay.status, 0) << replay.err;
        const std::string end = lastLine(replay.out);
        EXPECT_NE(end.find("\"step\":\"end\""), std::string::npos) << end;
        EXPECT_NE(end.find("\"won\":true"), std::string::npos) << end;
    }
}

// A level that forces its win at a turn is won, for the bot as for the
// player, by the action of that turn: here the first.
TEST(SimBot, TakesTheWinALevelForces) {
    const std::string tutorial = dataPath("content/valid/levels/intro/tutorial_queue.xml");
    const auto found = sim({"bot", "--level", tutorial, "--seed", "KLMNOPQR", "--budget", "60"});
    ASSERT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(std::count(found.out.begin(), found.out.end(), '\n'), 1) << found.out;
    const ScriptFile script(found.out);
    const auto replay = sim({"replay", "--level", tutorial, "--seed", "KLMNOPQR", "--script", script.path.string()});
    const std::string end = lastLine(replay.out);
    EXPECT_NE(end.find("\"step\":\"end\""), std::string::npos) << end;
    EXPECT_NE(end.find("\"won\":true,"), std::string::npos) << end;
    EXPECT_NE(end.find("\"turn\":1,\"cured\":0,"), std::string::npos) << end;
}

TEST(SimBot, TheSameSearchGivesTheSameScript) {
    const auto first = sim({"bot", "--level", PUZZLE, "--stored-seed", "ABCDEFGH"});
    const auto second = sim({"bot", "--level", PUZZLE, "--stored-seed", "ABCDEFGH"});
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.out, second.out);
}

TEST(SimBot, GreedyPrintsEachSeedAndTheWinRate) {
    const auto run = sim({"bot", "--level", PUZZLE, "--greedy", "--seeds", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    const auto seeds = sim::botStoredSeeds(3);
    for (const auto& seed : seeds) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line.rfind(seed + " won turns ", 0), 0u) << line;
    }
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "win rate 3/3 100.0%");
    // The seeds are one sequence: more of them start with the same ones.
    const auto more = sim::botStoredSeeds(5);
    EXPECT_EQ(std::vector<std::string>(more.begin(), more.begin() + 3), seeds);
}

// A level no one can win: the search gives up when its budget is spent.
TEST(SimBot, GivesUpWhenTheBudgetRunsOut) {
    const ScriptFile level(
        "<level><description>Hopeless.</description><endCondition><win>1000</win><lose>1</lose></endCondition>"
        "<queueStart><arrivalRate>6</arrivalRate></queueStart></level>");
    const auto run = sim({"bot", "--level", level.path.string(), "--seed", "ABCDEFGH", "--budget", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no win found within 1 s, the time budget;"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("widest"), std::string::npos) << run.err;
}

// Every action loses at once (two monsters at their last health, one cure a
// turn), so each beam ends at its first turn and the widths double fast: the
// search stops at its widest beam instead of doubling past what an int holds.
TEST(SimBot, TheBeamStopsWideningAtItsBound) {
    const ScriptFile level(
        "<level><description>Lost at once.</description><endCondition><win>5</win><lose>1</lose></endCondition>"
        "<queueStart><arrivalRate>0</arrivalRate></queueStart>"
        "<tutorialTurn turn=\"0\"><patients><red health=\"1\"/><blue health=\"1\"/></patients></tutorialTurn>"
        "</level>");
    const auto run = sim({"bot", "--level", level.path.string(), "--seed", "ABCDEFGH", "--budget", "60"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no win found by the widest search (beam width " + std::to_string(sim::Bot::MAX_BEAM_WIDTH) +
                           ") in "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("s of the 60 s budget;"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("within 60 s"), std::string::npos) << "it stopped long before the budget: " << run.err;
    EXPECT_NE(run.err.find("beam width " + std::to_string(sim::Bot::MAX_BEAM_WIDTH) + ","), std::string::npos)
        << run.err;
}

TEST(SimBot, RefusesWrongArguments) {
    const std::vector<std::vector<std::string>> wrong{
        {"bot"},
        {"bot", "--level", PUZZLE},
        {"bot", "--level", PUZZLE, "--seed", "A", "--stored-seed", "B"},
        {"bot", "--level", PUZZLE, "--greedy", "--seeds", "3", "--budget", "4"},
        {"bot", "--level", PUZZLE, "--greedy", "--seeds", "3", "--seed", "A"},
        {"bot", "--level", PUZZLE, "--seed", "A", "--pass"},
    };
    for (const auto& args : wrong) EXPECT_EQ(sim(args).status, 2) << args.size();
    EXPECT_EQ(sim({"bot", "--level", PUZZLE, "--greedy", "--seeds", "0"}).status, 2);
    EXPECT_EQ(sim({"bot", "--level", PUZZLE, "--seed", "A", "--budget", "soon"}).status, 2);
    const auto missing = sim({"bot", "--level", "/nonexistent/level_1.xml", "--seed", "A"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read the level file /nonexistent/level_1.xml"), std::string::npos);
}

}  // namespace
