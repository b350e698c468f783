/*
 * Tests the replay transcript: five golden JSON-lines files, the shape and key order of each line,
 * and the four phases that follow an accepted action. It also checks that refused steps leave the
 * state as it was, that other random generators do not change a game, and what happens with huge
 * coordinates, other grid sizes, bad input and command parsing. field, items and state read raw
 * values out of a line by string search rather than by a JSON parser. That only works because the
 * lines hold no nested arrays and no quotes inside strings. Tests that build sim::Replay
 * in-process set up Analytics with a null transport first and shut it down afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestData.hpp"
#include "sim/Replay.hpp"
#include "sim/ReplayCommand.hpp"
#include "sim/Sim.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/gl/Random.hpp"

namespace {

// Every replay fixture lives under "replay/" in the test data.
std::string dataPath(const std::string& name) {
    return test_data::dataPath("replay/" + name);
}

using test_data::readFile;

std::string replay(const std::string& seed, const std::string& script, std::vector<std::string> extra = {}) {
    std::ostringstream out, err;
    std::vector<std::string> args{"replay", "--seed", seed, "--script", script};
    args.insert(args.end(), extra.begin(), extra.end());
    // A failing run is reported here but its output is still returned, so the caller's comparison
    // fails as well.
    EXPECT_EQ(sim::run(args, out, err), 0) << err.str();
    return out.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The raw text of a top-level value (our lines hold no nested arrays and no
// quotes inside strings).
std::string field(const std::string& line, const std::string& key) {
    // The key is matched with its quotes and colon, so "turn" is not found inside a longer key; a
    // missing key gives "".
    const std::string name = "\"" + key + "\":";
    const auto at = line.find(name);
    if (at == std::string::npos) return "";
    const auto from = at + name.size();
    std::size_t to = from;
    // The value's first character picks the end: the closing quote, the first ']', or the next ','
    // or '}'. For example, in {"turn":4,"over":false} the field "turn" is "4" and "over" is
    // "false".
    if (line[from] == '"') {
        to = line.find('"', from + 1) + 1;
    } else if (line[from] == '[') {
        to = line.find(']', from) + 1;
    } else {
        to = line.find_first_of(",}", from);
    }
    return line.substr(from, to - from);
}

// The strings of an array value, unquoted.
std::vector<std::string> items(const std::string& array) {
    std::vector<std::string> out;
    // Each pair of quotes gives one string: ["0 0","LOBBY"] yields "0 0" and "LOBBY".
    for (std::size_t at = array.find('"'); at != std::string::npos;) {
        const auto end = array.find('"', at + 1);
        out.push_back(array.substr(at + 1, end - at - 1));
        at = array.find('"', end + 1);
    }
    return out;
}

// Everything but the step label, the verdict and the phase (a refused line
// right after the NEW phase's line is already back in ACTION).
std::string state(const std::string& line) {
    // The line must hold a "turn" key; otherwise find returns npos and substr throws
    // std::out_of_range.
    return line.substr(line.find(",\"turn\""));
}

struct Golden {
    const char* script;
    const char* seed;
};
// Each script <name>.txt is replayed with its seed and must print <name>.jsonl.
const Golden GOLDEN[] = {
    {"long_game", "november"}, {"boosters", "delta"}, {"cures", "alpha"}, {"pass_only", "pass"}, {"won_game", "oscar"}};

TEST(SimReplay, GoldenTranscriptsMatch) {
    for (const auto& g : GOLDEN) {
        const auto expected = readFile(dataPath(std::string(g.script) + ".jsonl"));
        const auto got = replay(g.seed, dataPath(std::string(g.script) + ".txt"));
        EXPECT_EQ(got, expected) << g.script;
        // Twice in one process gives the same bytes.
        EXPECT_EQ(replay(g.seed, dataPath(std::string(g.script) + ".txt")), got) << g.script;
    }
}

TEST(SimReplay, TheGoldenSetCoversEveryActionAndEveryBooster) {
    std::set<std::string> actions, boosters;
    int ended = 0, refused = 0, won = 0;
    for (const auto& g : GOLDEN) {
        for (const auto& line : lines(readFile(dataPath(std::string(g.script) + ".jsonl")))) {
            const auto step = field(line, "step");
            // step keeps its quotes, so the verb runs from byte 1 to the first space or quote:
            // "\"build 1 1 1\"" gives build and "\"init\"" gives init.
            const auto verb = step.substr(1, step.find_first_of(" \"", 1) - 1);
            if (verb != "init" && verb != "phase" && verb != "end") actions.insert(verb);
            if (field(line, "accepted") == "false") ++refused;
            if (verb == "end") {
                ++ended;
                won += field(line, "won") == "true";
            }
            for (const auto& cell : items(field(line, "grid"))) {
                // A booster cell starts with "B:" and its kind runs up to the first space.
                if (cell.rfind("B:", 0) == 0) boosters.insert(cell.substr(2, cell.find(' ') - 2));
            }
        }
    }
    EXPECT_EQ(actions, (std::set<std::string>{"build", "cure", "draw", "hallway", "pass"}));
    EXPECT_EQ(boosters,
              (std::set<std::string>{"CAPACITY", "CURERATE", "SUPERCURE", "DEATHCAP", "WAITING", "STABILISEQUEUE"}));
    // Every golden ends with exactly one end line, and exactly one golden is a won game.
    EXPECT_EQ(ended, static_cast<int>(std::size(GOLDEN)));
    EXPECT_EQ(won, 1);
    EXPECT_GT(refused, 100);
}

TEST(SimReplay, LineShapeAndOrder) {
    const auto out = lines(replay("shape", dataPath("boosters.txt")));
    ASSERT_FALSE(out.empty());
    // Each line must hold every key, each found after the key before it.
    const std::vector<std::string> keys{"step", "accepted", "phase", "turn",  "cured", "dead",  "over", "won",
                                        "grid", "h",        "v",     "queue", "hand",  "qseed", "tseed"};
    for (const auto& line : out) {
        ASSERT_EQ(line.front(), '{');
        ASSERT_EQ(line.back(), '}');
        std::size_t previous = 0;
        for (const auto& key : keys) {
            const auto at = line.find("\"" + key + "\":");
            ASSERT_NE(at, std::string::npos) << key;
            EXPECT_GT(at, previous == 0 ? 0 : previous) << key;
            previous = at;
        }
        // The default grid is 5 by 5, so 25 cells.
        EXPECT_EQ(items(field(line, "grid")).size(), 25u);
        for (const char* bits : {"h", "v"}) {
            // h and v are quoted strings of 30 digits, which is 5 times 6 for a size of 5: 32
            // bytes with the quotes, and the first byte after the opening quote that is not 0 or 1
            // is the closing quote at 31.
            const auto value = field(line, bits);
            EXPECT_EQ(value.size(), 32u);
            EXPECT_EQ(value.find_first_not_of("01", 1), 31u);
        }
        for (const auto& patient : items(field(line, "queue"))) EXPECT_NE(patient.find(':'), std::string::npos);
        for (const char* flagKey : {"accepted", "over", "won"}) {
            const auto value = field(line, flagKey);
            EXPECT_TRUE(value == "true" || value == "false") << flagKey;
        }
    }
    EXPECT_EQ(field(out[0], "step"), "\"init\"");
    // After an accepted action come exactly the four phases of its turn.
    for (std::size_t i = 1; i + 4 < out.size(); ++i) {
        const auto step = field(out[i], "step");
        // Only accepted actions are checked; phase lines, end lines and refused lines are skipped.
        if (step.rfind("\"phase", 0) == 0 || step == "\"end\"" || field(out[i], "accepted") == "false") continue;
        // The loop stops once the game ends within the next four lines, since a game over may cut
        // the phases short.
        if (field(out[i + 1], "step") == "\"end\"" || field(out[i + 4], "phase") == "\"GAMEOVER\"") break;
        EXPECT_EQ(field(out[i + 1], "step"), "\"phase HEAL\"");
        EXPECT_EQ(field(out[i + 2], "step"), "\"phase MOVE\"");
        EXPECT_EQ(field(out[i + 3], "step"), "\"phase SICK\"");
        EXPECT_EQ(field(out[i + 4], "step"), "\"phase NEW\"");
    }
    EXPECT_EQ(field(out.back(), "phase"), "\"GAMEOVER\"");
}

TEST(SimReplay, RefusedLinesChangeNothing) {
    const auto out = lines(readFile(dataPath("long_game.jsonl")));
    int refused = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (field(out[i], "accepted") != "false") continue;
        ++refused;
        // A refused step leaves the state from "turn" onwards the same as on the line before it.
        EXPECT_EQ(state(out[i]), state(out[i - 1])) << i;
        const auto phase = field(out[i], "phase");
        EXPECT_TRUE(phase == "\"ACTION\"" || phase == "\"GAMEOVER\"") << i;
    }
    EXPECT_GT(refused, 100);
}

// Between steps, another Random from the same text is advanced, std::srand and std::rand are
// called, and a second game from the same seed draws. The transcript must still equal the golden,
// so the game's randomness depends on none of them.
TEST(SimReplay, AnUnrelatedGeneratorBetweenStepsChangesNothing) {
    velmora::external::Analytics::shutdown();
    velmora::external::Analytics::setTransport(std::make_shared<velmora::external::NullAnalyticsTransport>());
    velmora::external::Analytics::init("1.0.1");
    std::vector<sim::ReplayCommand> commands;
    std::string error;
    ASSERT_TRUE(sim::ReplayCommand::parseScript(readFile(dataPath("long_game.txt")), commands, error)) << error;
    std::ostringstream out;
    sim::Replay game(5, "november", out);
    auto unrelated = velmora::gl::Random::fromText("november");
    for (const auto& command : commands) {
        unrelated.getRand();
        std::srand(static_cast<unsigned>(unrelated.getRandInt()));
        (void)std::rand();
        std::ostringstream elsewhere;
        sim::Replay other(5, "november", elsewhere);  // another game from the same seed, interleaved
        other.apply(sim::ReplayCommand{sim::ReplayCommand::Kind::DRAW, false, 0, 0, 0, "draw"});
        game.apply(command);
    }
    EXPECT_EQ(out.str(), readFile(dataPath("long_game.jsonl")));
    velmora::external::Analytics::shutdown();
}

TEST(SimReplay, CoordinatesBeyondTheBoardNeverWrapOntoACell) {
    velmora::external::Analytics::shutdown();
    velmora::external::Analytics::setTransport(std::make_shared<velmora::external::NullAnalyticsTransport>());
    velmora::external::Analytics::init("1.0.1");
    // 2^32 + 3 and 2^32 + 1 would land on 3 and 1 if cut down to an int.
    const std::pair<const char*, const char*> cases[] = {
        {"build 0 4294967299 2", "build 0 3 2"},
        {"hallway v 4 4294967297", "hallway v 4 1"},
    };
    for (const auto& [far, near] : cases) {
        std::string error;
        const auto farCommand = sim::ReplayCommand::parse(far, error);
        const auto nearCommand = sim::ReplayCommand::parse(near, error);
        ASSERT_TRUE(farCommand && nearCommand) << error;
        std::ostringstream out, control;
        sim::Replay game(5, "wrap", out);
        sim::Replay reference(5, "wrap", control);
        // The near cell accepts the command, so a refusal of the far one can only come from the
        // coordinate's size.
        ASSERT_TRUE(reference.act(*nearCommand)) << near;  // the near cell does accept it
        EXPECT_FALSE(game.act(*farCommand)) << far;
        // The refused game must print the same state as a new game from the same seed, so the far
        // command changed nothing.
        EXPECT_EQ(game.stateLine("x", false), sim::Replay(5, "wrap", control).stateLine("x", false)) << far;
    }
    velmora::external::Analytics::shutdown();
}

TEST(SimReplay, OtherGridSizes) {
    const auto out = lines(replay("wide", dataPath("pass_only.txt"), {"--size", "6"}));
    ASSERT_FALSE(out.empty());
    // Two quotes plus 42 wall bits, which is 6 times 7 for a size of 6.
    EXPECT_EQ(field(out[0], "h").size(), 2u + 42u);
    EXPECT_EQ(field(out[0], "v").size(), 2u + 42u);
    // Rows outer: the lobby at column 5, row 3 is cell 3 * 6 + 5.
    const auto grid = items(field(out[0], "grid"));
    ASSERT_EQ(grid.size(), 36u);
    EXPECT_EQ(grid[3 * 6 + 5], "LOBBY");
}

TEST(SimReplay, BadInputIsReportedWithoutATranscript) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string bad = testing::TempDir() + "bad_script.txt";
    std::ofstream(bad) << "pass\n# fine\n\nbuild 1 2\n";
    const std::string unknown = testing::TempDir() + "unknown_script.txt";
    std::ofstream(unknown) << "pass\nteleport 3\n";
    const std::string good = dataPath("pass_only.txt");
    const std::vector<Case> cases{
        {{"replay", "--seed", "x"}, 2, "usage"},
        {{"replay", "--script", good}, 2, "usage"},
        {{"replay", "--seed", "x", "--script", good, "--size"}, 2, "usage"},
        {{"replay", "--seed", "x", "--seed", "y", "--script", good}, 2, "usage"},
        {{"replay", "--seed", "x", "--script", good, "--colour", "red"}, 2, "usage"},
        {{"replay", "--seed", "x", "--script", good, "--size", "0"}, 2, "--size"},
        {{"replay", "--seed", "x", "--script", good, "--size", "five"}, 2, "--size"},
        {{"replay", "--seed", "x", "--script", "/nonexistent/script.txt"}, 1, "/nonexistent/script.txt"},
        {{"replay", "--seed", "x", "--script", bad}, 1, bad + ": line 4: 'build' takes 3 argument(s)"},
        {{"replay", "--seed", "x", "--script", unknown}, 1, "line 2: unknown command 'teleport'"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(sim::run(c.args, out, err), c.status) << c.message;
        // Usage errors exit 2 and script errors exit 1; in every case the message is on standard
        // error and standard output stays empty.
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty()) << c.message;
    }
}

TEST(SimReplay, CommandParsing) {
    std::string error;
    // Leading spaces and the trailing CR are dropped, text keeps the trimmed command, and a
    // negative coordinate parses.
    auto build = sim::ReplayCommand::parse("  build 2 -1 4\r", error);
    ASSERT_TRUE(build);
    EXPECT_EQ(build->kind, sim::ReplayCommand::Kind::BUILD);
    EXPECT_EQ(build->index, 2);
    EXPECT_EQ(build->x, -1);
    EXPECT_EQ(build->y, 4);
    EXPECT_EQ(build->text, "build 2 -1 4");
    auto hallway = sim::ReplayCommand::parse("hallway v 5 3", error);
    ASSERT_TRUE(hallway);
    EXPECT_FALSE(hallway->horizontal);
    // A blank line and a comment both give no command and leave error empty, which tells them
    // apart from a malformed line.
    EXPECT_FALSE(sim::ReplayCommand::parse("   ", error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(sim::ReplayCommand::parse("# build 0 0 0", error));
    EXPECT_TRUE(error.empty());
    // Wrong argument counts or types, a bad hallway direction and "Pass" (commands are matched
    // case by case) all fail with a message.
    for (const char* wrong : {"hallway x 1 1", "cure", "cure 1 2", "draw now", "pass 1", "build a b c", "Pass"}) {
        EXPECT_FALSE(sim::ReplayCommand::parse(wrong, error)) << wrong;
        EXPECT_FALSE(error.empty()) << wrong;
    }
}

}  // namespace
