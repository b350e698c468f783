// What the tool reads as a level file or level set: a regular file of a size
// a level can have. Anything else is refused with its name and why, status 1,
// and nothing is read from it (a FIFO would wait for ever, /dev/zero fill the
// memory). The content check bounds its own work and its listing too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestData.hpp"
#include "sim/InputFile.hpp"
#include "sim/SimRun.hpp"

namespace {

namespace fs = std::filesystem;
using sim_test::sim;

// What stands where a level file should be, and why the tool refuses it.
struct Unusable {
    const char* kind;
    std::string why;
};

const std::vector<Unusable>& unusable() {
    static const std::vector<Unusable> all{{"folder", "it is a directory"},
                                           {"fifo", "it is not a regular file (a FIFO)"},
                                           {"huge", "it is larger than 32 MB"},
                                           {"missing", "No such file or directory"}};
    return all;
}

void make(const fs::path& at, const std::string& kind) {
    fs::create_directories(at.parent_path());
    if (kind == "folder") fs::create_directories(at);
    if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    }
    if (kind == "huge") {
        // Sparse: larger than a level may be, without the bytes on disk.
        std::ofstream(at).close();
        fs::resize_file(at, sim::MAX_CONTENT_BYTES + 1);
    }
}

class TempFolder {
public:
    TempFolder() : root(fs::temp_directory_path() / ("quillory-inputs-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempFolder() { fs::remove_all(root); }
    fs::path root;
};

std::size_t linesOf(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(SimInputLimits, LevelFilesThatAreNoFilesOrTooLargeAreRefusedByName) {
    const TempFolder temp;
    const std::string script = test_data::dataPath("replay/pass_only.txt");
    std::vector<Unusable> cases = unusable();
    if (fs::exists("/dev/zero")) cases.push_back({"/dev/zero", "it is not a regular file (a device)"});
    for (const auto& c : cases) {
        std::string path = c.kind;
        if (path.front() != '/') {
            path = (temp.root / (path + ".xml")).string();
            make(path, c.kind);
        }
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"level", path, "--seed", "ABCDEFGH"},
                 {"replay", "--level", path, "--seed", "ABCDEFGH", "--script", script},
                 {"bot", "--level", path, "--seed", "ABCDEFGH", "--budget", "1"}}) {
            const auto run = sim(args);
            SCOPED_TRACE(args[0] + " " + path);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "quillory-sim: cannot read the level file " + path + ": " + c.why + "\n");
        }
    }
}

TEST(SimInputLimits, ValidateRefusesTheSameLevelSetsAndLevelFiles) {
    const std::string level2 = "levels/island2/level_2.xml";
    for (const auto& c : unusable()) {
        SCOPED_TRACE(c.kind);
        const TempFolder set;
        make(set.root / "levels/level_select.xml", c.kind);
        const auto run = sim({"validate", "--assets", set.root.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.rfind("levels/level_select.xml: cannot be read: " + c.why + " (is ", 0), 0u) << run.out;
        EXPECT_EQ(linesOf(run.out), 1u) << run.out;

        const TempFolder content;
        fs::copy(test_data::dataPath("content/valid"), content.root, fs::copy_options::recursive);
        fs::remove(content.root / level2);
        make(content.root / level2, c.kind);
        const auto files = sim({"validate", "--assets", content.root.string()});
        EXPECT_EQ(files.status, 1);
        EXPECT_EQ(files.out.rfind(level2 + ": cannot be read: " + c.why + " (named on line ", 0), 0u) << files.out;
        EXPECT_EQ(linesOf(files.out), 1u) << files.out;
    }
}

// One island of `count` nodes, one a line (line 2 on for the entries, the
// nodes after them), a unit apart: every pair stands too close.
std::string crowdedIsland(int count) {
    std::string levels;
    std::string structure;
    for (int i = 0; i < count; ++i) {
        levels += "<level file=\"levels/crowd/level_" + std::to_string(i) + ".xml\"/>\n";
        structure += "<node x=\"" + std::to_string(i % 2) + "\" y=\"0\"/>\n";
    }
    return "<levelset><levels>\n" + levels + "</levels><puzzles/><structure>\n" + structure +
           "</structure></levelset>\n";
}

// An island of 20 000 icons is refused by the map's own reader at the first
// icon past what its screen shows: one line, where comparing every pair took
// more than a gigabyte.
TEST(SimInputLimits, ValidateRefusesAnIslandOfMoreIconsThanItsScreenShows) {
    const TempFolder set;
    fs::create_directories(set.root / "levels");
    std::ofstream(set.root / "levels/level_select.xml") << crowdedIsland(20000);
    const auto run = sim({"validate", "--assets", set.root.string()});
    EXPECT_EQ(run.status, 1);
    // Entries on lines 2 to 20001, nodes from line 20003: the 281st on 20283.
    EXPECT_EQ(run.out,
              "levels/level_select.xml: line 20283: <node>: island 0 holds more than 280 icons (nodes, optionals and "
              "arrows together); no more fit on its screen.\n");
    EXPECT_NE(run.err.find(" 1 problem in the content\n"), std::string::npos) << run.err;
}

// As many icons as fit, all too close: every pair is a problem, and the
// listing stops with a count.
TEST(SimInputLimits, ValidateBoundsItsListing) {
    const TempFolder set;
    fs::create_directories(set.root / "levels");
    std::ofstream(set.root / "levels/level_select.xml") << crowdedIsland(280);
    const auto run = sim({"validate", "--assets", set.root.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("; icons need 70\n"), std::string::npos) << run.out.substr(0, 2000);
    EXPECT_EQ(linesOf(run.out), 201u);
    const auto last = run.out.rfind("... and ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(run.out.substr(last).find(" more\n"), run.out.substr(last).size() - 6);
    EXPECT_NE(run.err.find(" problems in the content (the first 200 listed)\n"), std::string::npos) << run.err;
}

}  // namespace
