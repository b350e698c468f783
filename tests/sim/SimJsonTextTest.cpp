// What the tool prints as JSON parses as JSON whatever bytes a level file or
// a seed holds: a byte that is no UTF-8 is printed as U+FFFD, as the game
// shows it, and valid text is printed byte for byte as before. The content
// check names every text a player reads that holds such bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TestData.hpp"
#include "sim/SimRun.hpp"
#include "sim/Validate.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sim_test::sim;
using test_data::dataPath;
using test_data::readFile;

const std::string FFFD = "\xEF\xBF\xBD";

class TempFolder {
public:
    TempFolder() : root(fs::temp_directory_path() / ("quillory-json-text-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root / "levels" / "bytes");
    }
    ~TempFolder() { fs::remove_all(root); }

    std::string write(const std::string& name, const std::string& text) const {
        const fs::path at = root / "levels" / "bytes" / name;
        std::ofstream(at, std::ios::binary) << text;
        return at.string();
    }

    fs::path root;
};

std::string levelNamed(const std::string& name, const std::string& description) {
    return "<level name=\"" + name + "\">\n  <description>" + description +
           "</description>\n  <rooms><ward x=\"1\" y=\"1\">red</ward></rooms>\n</level>\n";
}

// Every line of the output, each parsed; a failure names the line.
std::vector<json> parsedLines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        try {
            lines.push_back(json::parse(line));
        } catch (const json::exception& e) {
            ADD_FAILURE() << e.what() << "\n  " << line.substr(0, 200);
        }
    }
    return lines;
}

TEST(SimJsonText, EveryLineParsesWhateverBytesTheTextsAndTheSeedHold) {
    struct Case {
        const char* what;
        std::string name;
        std::string description;
        std::string seed;
        // What the line gives back.
        std::string shownName;
        std::string shownDescription;
        std::string shownSeed;
    };
    const std::vector<Case> cases = {
        {"a stray byte in the name", "Bad\xFF", "Fine.", "ABCDEFGH", "Bad" + FFFD, "Fine.", "ABCDEFGH"},
        {"a cut character in the description", "Fine", "Caf\xC3", "ABCDEFGH", "Fine", "Caf" + FFFD, "ABCDEFGH"},
        // One U+FFFD a byte: an overlong form, a surrogate, a lone continuation.
        {"bytes that are no character", "\xC0\xAF", "\xED\xA0\x80|\x80", "ABCDEFGH", FFFD + FFFD,
         FFFD + FFFD + FFFD + "|" + FFFD, "ABCDEFGH"},
        // Overlong forms of three and four bytes (of "/" and of U+0800) are no
        // characters either.
        {"overlong forms of three and four bytes", "\xE0\x80\xAF", "\xF0\x80\xA0\x80", "ABCDEFGH", FFFD + FFFD + FFFD,
         FFFD + FFFD + FFFD + FFFD, "ABCDEFGH"},
        {"a seed of stray bytes", "Fine", "Fine.", "\xFE\xFFSEED", "Fine", "Fine.", FFFD + FFFD + "SEED"},
        // Valid text, control characters escaped as before, goes through as it is.
        {"valid text", "Caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80", "tab\there", "\xC3\x89T\xC3\x89",
         "Caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80", "tab\there", "\xC3\x89T\xC3\x89"},
    };
    const TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder.write("level_1.xml", levelNamed(c.name, c.description));
        const auto level = sim({"level", file, "--seed", c.seed});
        ASSERT_EQ(level.status, 0) << level.err;
        const auto lines = parsedLines(level.out);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["name"], c.shownName);
        EXPECT_EQ(lines[0]["description"], c.shownDescription);
        EXPECT_EQ(lines[0]["seed"], c.shownSeed);
        if (c.shownName == c.name && c.shownDescription == c.description) {
            // Byte for byte: the texts stand in the line as the file wrote them.
            EXPECT_NE(level.out.find("\"name\":\"" + c.name + "\""), std::string::npos) << level.out;
        }
        for (const auto& seed : {std::vector<std::string>{"--seed", c.seed}, {"--stored-seed", c.seed}}) {
            const std::string script = folder.write("script.txt", "pass\npass\n");
            auto args = std::vector<std::string>{"replay", "--level", file};
            args.insert(args.end(), seed.begin(), seed.end());
            args.insert(args.end(), {"--script", script});
            const auto replay = sim(args);
            ASSERT_EQ(replay.status, 0) << replay.err;
            EXPECT_FALSE(parsedLines(replay.out).empty()) << replay.out;
        }
    }
}

// The content check names each text a player reads that holds bytes that
// are no UTF-8: a level's name, description and messages, and the names of
// the level set's entries; the valid ones it leaves alone.
TEST(SimJsonText, TheContentCheckNamesTextsThatAreNoUtf8) {
    const fs::path root = fs::temp_directory_path() / ("quillory-content-bytes-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(dataPath("content/valid"), root, fs::copy_options::recursive);
    const auto replace = [&](const std::string& file, const std::string& from, const std::string& to) {
        std::string text = readFile((root / file).string());
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(root / file, std::ios::binary) << text;
    };
    const std::string tutorial = "levels/intro/tutorial_fundamental-1.xml";
    replace(tutorial, "<tutorial>", "<tutorial name=\"Basics\xFF\">");
    replace(tutorial, "Build a ward for the red patients.", "Build a ward for the red patients\xC3.");
    replace(tutorial, "Now build another ward next to it.", "Now build another ward next to it\xE2\x80.");
    replace("levels/island0/level_0.xml", "a chapel buys one more death.", "a chapel buys one more death \xC3\xA9.");
    replace("levels/level_select.xml", "name=\"The queue\"", "name=\"The queue\x80\"");

    std::vector<std::string> problems;
    for (const auto& problem : sim::validateContent(root)) problems.push_back(problem.text());
    fs::remove_all(root);
    const std::string tail = " holds bytes that are no UTF-8: the game shows each as U+FFFD";
    const std::vector<std::string> expected = {
        "levels/level_select.xml: line 6: <tutorial>: the name \"The queue\\x80\"" + tail,
        tutorial + ": line 2: <tutorial>: the name \"Basics\\xFF\"" + tail,
        tutorial + ": line 3: <description>: the text \"Build a ward for the red patients\\xC3.\"" + tail,
        tutorial + ": line 23: <message>: the text \"Now build another ward next to it\\xE2\\x80.\"" + tail,
    };
    for (const auto& line : expected) {
        EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end()) << line;
    }
    std::size_t aboutBytes = 0;
    for (const auto& line : problems) aboutBytes += line.find("no UTF-8") != std::string::npos;
    EXPECT_EQ(aboutBytes, expected.size());
}

// A name or text the content check names is quoted by its first few
// characters and its length: a level's name of a hundred thousand stray
// bytes (which nothing else bounds, since nothing shows it) is one short
// line.
TEST(SimJsonText, TheContentCheckQuotesAShortPrefixOfALongText) {
    const fs::path root = fs::temp_directory_path() / ("quillory-content-long-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(dataPath("content/valid"), root, fs::copy_options::recursive);
    const std::string tutorial = "levels/intro/tutorial_fundamental-1.xml";
    std::string text = readFile((root / tutorial).string());
    const auto at = text.find("<tutorial>");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "<tutorial name=\"Basics" + std::string(100000, '\x80') + "\">");
    std::ofstream(root / tutorial, std::ios::binary) << text;

    std::vector<std::string> problems;
    for (const auto& problem : sim::validateContent(root)) problems.push_back(problem.text());
    fs::remove_all(root);
    ASSERT_FALSE(problems.empty());
    std::string x80;
    for (int i = 0; i < 34; ++i) x80 += "\\x80";
    const std::string expected = tutorial + ": line 2: <tutorial>: the name \"Basics" + x80 +
                                 "...\" (100006 characters) holds bytes that are no UTF-8: the game shows each as U+FFFD";
    EXPECT_NE(std::find(problems.begin(), problems.end(), expected), problems.end()) << problems.front();
    for (const auto& line : problems) EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
}

}  // namespace
