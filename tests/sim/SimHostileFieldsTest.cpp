#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestData.hpp"
#include "platform/services/TraceCapture.hpp"
#include "sim/SimRun.hpp"
#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/LevelSet.hpp"
#include "velmora/gl/levels/LevelSetCheck.hpp"
#include "velmora/gl/levels/LevelSetError.hpp"

namespace {

namespace fs = std::filesystem;

using test_data::dataPath;
using test_data::readFile;
using velmora::gl::levels::LevelFile;
using velmora::gl::levels::LevelSet;
using velmora::gl::levels::LevelSetCheck;
using velmora::gl::levels::LevelSetError;

const std::string SET = "levels/level_select.xml";
const std::string TUTORIAL = "levels/intro/tutorial_queue.xml";
const std::string LEVEL = "levels/island0/level_0.xml";

// What any message line may hold, whatever a file holds: a place, an element
// and a problem with its few quotes.
constexpr std::size_t LINE_BOUND = 2000;

// One field of a content file filled with a megabyte or more of one byte.
struct Case {
    const char* name;
    std::string file;  // the file the field is in
    std::string from;  // what in it the field replaces
    std::function<std::string(const std::string& field)> to;
};

std::vector<Case> cases() {
    return {
        {"an unknown element in the level set", SET, "<levels>",
         [](const std::string& f) { return "<levels><" + f + " file=\"x\"/>"; }},
        {"an unknown element in a level file", LEVEL, "<arrivalRate>3</arrivalRate>\n    <diseaseWeights>",
         [](const std::string& f) {
             return "<arrivalRate>3</arrivalRate>\n    <diseaseWeights><" + f + ">1</" + f + ">";
         }},
        {"an attribute value", LEVEL, "<obstruction x=\"0\" y=\"0\"/>",
         [](const std::string& f) { return "<obstruction x=\"" + f + "\" y=\"0\"/>"; }},
        {"an action type", TUTORIAL, "<forceWin/>",
         [](const std::string& f) { return "<action type=\"" + f + "\"/><forceWin/>"; }},
        {"a click target", TUTORIAL, "<message>Every",
         [](const std::string& f) { return "<message click=\"" + f + "\">Every"; }},
        {"a highlight", TUTORIAL, "<message>Every",
         [](const std::string& f) { return "<message highlight=\"" + f + "\">Every"; }},
        {"a number", LEVEL, "<rooms>",
         [](const std::string& f) { return "<phasePeriodMultiplier>" + f + "</phasePeriodMultiplier><rooms>"; }},
        {"a path in the level set", SET, "file=\"levels/island0/level_0.xml\"",
         [](const std::string& f) { return "file=\"levels/island0/" + f + ".xml\""; }},
    };
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::size_t longest(const std::vector<std::string>& lines) {
    std::size_t most = 0;
    for (const auto& line : lines) most = std::max(most, line.size());
    return most;
}

void expectShortLines(const std::string& program, const std::vector<std::string>& lines) {
    SCOPED_TRACE(program);
    EXPECT_LE(longest(lines), LINE_BOUND);
    for (const auto& line : lines) {
        for (const char byte : line) {
            const auto u = static_cast<unsigned char>(byte);
            ASSERT_TRUE(u >= 0x20 && u != 0x7F) << "a control byte " << int(u) << " in a line";
        }
    }
}

class SimHostileFields : public testing::TestWithParam<std::size_t> {};

// Every program's message about a huge field quotes a few dozen characters of
// it and its length: the validator's problems, the level tool's refusal, and
// what the game shows when it refuses the level set or a level file.
TEST_P(SimHostileFields, EveryMessageLineStaysWithinTheBound) {
    const Case c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    for (const std::size_t size : {std::size_t{1} << 20, std::size_t{8} << 20}) {
        for (const char byte : {'A', '\x80'}) {
            SCOPED_TRACE(std::to_string(size) + " bytes of " + std::to_string(static_cast<unsigned char>(byte)));
            const fs::path root = fs::temp_directory_path() / ("quillory-hostile-" + std::to_string(::getpid()));
            fs::remove_all(root);
            fs::copy(dataPath("content/valid"), root, fs::copy_options::recursive);
            std::string text = readFile((root / c.file).string());
            const auto at = text.find(c.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, c.from.size(), c.to(std::string(size, byte)));
            std::ofstream(root / c.file, std::ios::binary) << text;

            const auto validate = sim_test::sim({"validate", "--assets", root.string()});
            EXPECT_EQ(validate.status, 1) << validate.err;
            expectShortLines("validate", linesOf(validate.out + validate.err));

            quillory_test::TraceCapture traces;
            if (c.file == SET) {
                // As the map reads it: its reader, then what it checks before
                // it builds anything.
                try {
                    const LevelSet set = LevelSet::read(text, SET);
                    std::vector<std::string> shown;
                    for (const auto& problem : LevelSetCheck::problems(set)) shown.push_back(problem.text());
                    expectShortLines("the game", shown);
                } catch (const LevelSetError& error) {
                    expectShortLines("the game", {error.what()});
                }
            } else {
                const auto level = sim_test::sim({"level", (root / c.file).string(), "--seed", "x"});
                // Its output is the level itself; its messages go to standard error.
                expectShortLines("level", linesOf(level.err));
                std::string error;
                const auto parsed = LevelFile::parse(text, c.file, error);
                if (!parsed) expectShortLines("the game", {error});
            }
            expectShortLines("the game's traces", traces.lines);
            fs::remove_all(root);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, SimHostileFields, testing::Range<std::size_t>(0, cases().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name = cases()[info.param].name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });

// A path typed on the command line is quoted as a file's: its first
// characters and its length.
TEST(SimHostileFields, AHugePathOnTheCommandLineIsQuotedShort) {
    for (const char byte : {'A', '\x80'}) {
        const std::string path = "levels/" + std::string(std::size_t{1} << 20, byte) + ".xml";
        for (const auto& args : {std::vector<std::string>{"level", path, "--seed", "x"},
                                 std::vector<std::string>{"bot", "--level", path, "--seed", "x"},
                                 std::vector<std::string>{"replay", "--seed", "x", "--script", path}}) {
            SCOPED_TRACE(args[0]);
            const auto run = sim_test::sim(args);
            EXPECT_NE(run.status, 0);
            EXPECT_NE(run.err.find("(1048587 characters)"), std::string::npos) << run.err.substr(0, 400);
            expectShortLines(args[0], linesOf(run.err));
        }
    }
}

}  // namespace
