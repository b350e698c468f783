// The progress record of the largest level set the map reads is a record the
// store reads back: every status kept over launches, nothing moved aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gui/GameTestSupport.hpp"
#include "gui/levelselect/MapTestSupport.hpp"
#include "platform/storage/ValueSerializer.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gl/levels/LevelSet.hpp"
#include "velmora/gl/levels/Progress.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"

using game_test::FreshRun;
using platform::storage::Value;
using platform::storage::ValueSerializer;
using velmora::external::Storage;
using velmora::gl::levels::LevelSet;
using velmora::gl::levels::LevelStatus;
using velmora::gl::levels::MAX_LEVEL_PATH_BYTES;
using velmora::gl::levels::Progress;
using velmora::gl::levels::requoted;
using velmora::gui::SceneNames;
using velmora::gui::scenes::LevelSelect;

namespace {

// One character of a name: as the level-set file writes it, and the bytes
// it stands for once read.
struct NameCharacter {
    std::string written;
    std::string read;
};

// Of the characters a name may hold, the one that takes the most room in the
// record: a control character, a quote, a backslash, a four-byte character,
// a stray byte.
NameCharacter costliestCharacter() {
    const std::vector<NameCharacter> candidates = {
        {"&#1;", "\x01"}, {"&quot;", "\""}, {"\\", "\\"}, {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, {"\xFF", "\xFF"}};
    NameCharacter costliest;
    std::size_t most = 0;
    for (const auto& c : candidates) {
        std::string name;
        for (int i = 0; i < LevelSet::MAX_NAME_LENGTH; ++i) name += c.read;
        if (LevelSet::nameProblem(name)) continue;
        // Its bytes as the statuses' text holds it, quoted again by the record.
        const std::size_t bytes = requoted(ValueSerializer::encode(Value(c.read))) - requoted(R"("")");
        if (bytes > most) {
            most = bytes;
            costliest = c;
        }
    }
    EXPECT_LE(most, Progress::NAME_CHARACTER_BYTES) << costliest.written;
    return costliest;
}

// A path of exactly the longest length a level path may have, unique to its
// island and place: "levels/<folder>/<file>".
std::string longestPath(int island, int k) {
    std::string folder = "island" + std::to_string(island) + "_";
    folder.resize(255, 'f');
    std::string file = "level_" + std::to_string(k) + "_";
    file.resize(255 - 4, 'x');
    file += ".xml";
    const std::string path = "levels/" + folder + "/" + file;
    EXPECT_EQ(path.size(), MAX_LEVEL_PATH_BYTES);
    return path;
}

// Every island full: as many nodes as its screen holds, each a tutorial or a
// level of the longest path and the longest name of the costliest
// characters, on a path that never stands still.
std::string largestLevelSet() {
    const auto c = costliestCharacter();
    std::string name;
    for (int i = 0; i < LevelSet::MAX_NAME_LENGTH; ++i) name += c.written;
    std::string text;
    for (int island = 0; island < LevelSet::MAX_ISLANDS; ++island) {
        std::string levels;
        std::string structure;
        for (int k = 0; k < LevelSet::MAX_ICONS_PER_ISLAND; ++k) {
            levels += "<level file=\"" + longestPath(island, k) + "\" name=\"" + name + "\"/>\n";
            structure += "<node x=\"" + std::to_string(k % 20 * 50 - 500) + "\" y=\"" + std::to_string(k / 20 * 50 - 400) +
                         "\"/>\n";
        }
        text += "<levelset>\n<levels>\n" + levels + "</levels>\n<puzzles/>\n<structure>\n" + structure +
                "</structure>\n</levelset>\n";
    }
    return text;
}

class LargestLevelSet : public map_test::MapTest {
protected:
    LargestLevelSet() : MapTest("nine_islands.xml") { text = largestLevelSet(); }

    // The map as a new run of the game builds it.
    std::shared_ptr<LevelSelect> launch() {
        manager->addScene(SceneNames::LEVELSELECT, nullptr);
        FreshRun::newRunOfStore();
        return map();
    }
    std::filesystem::path record() const { return stage.run.home.store() / "velmora.progress.json"; }
    std::vector<std::string> storeFiles() const {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(stage.run.home.store()))
            files.push_back(e.path().filename().string());
        return files;
    }
};

}  // namespace

TEST_F(LargestLevelSet, ItsProgressIsKeptOverThreeLaunchesWithEveryStatus) {
    auto m = map();
    ASSERT_EQ(m->numSets, LevelSet::MAX_ISLANDS);
    ASSERT_EQ(m->levelsTotal, LevelSet::MAX_ISLANDS * LevelSet::MAX_ICONS_PER_ISLAND);
    const auto size = std::filesystem::file_size(record());
    // Within the bound, and the bound is this record's own size, not a
    // guess far above it.
    EXPECT_LE(size, Progress::MAX_RECORD_BYTES);
    EXPECT_GT(size, Progress::MAX_RECORD_BYTES / 10 * 9);

    std::vector<std::string> played;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("launch " + std::to_string(run + 1));
        // The player wins a level on the island it stands on and moves on.
        const std::string won = longestPath(run, 0);
        m->completedLevel(won);
        m->goToIsland(run + 1);
        played.push_back(won);
        std::map<std::string, LevelStatus> before;
        for (const auto& [file, status] : m->levelStatuses) before[file] = *status;

        m = launch();
        EXPECT_FALSE(m->popup);
        for (const auto& file : storeFiles()) EXPECT_EQ(file.find(".corrupt-"), std::string::npos) << file;
        EXPECT_EQ(m->currentSet.island, run + 1);
        EXPECT_EQ(m->levelsCompleted, run + 1);
        ASSERT_EQ(m->levelStatuses.size(), before.size());
        for (const auto& [file, status] : m->levelStatuses) {
            ASSERT_TRUE(before.count(file)) << file;
            EXPECT_TRUE(*status == before[file]) << file;
        }
        for (const auto& file : played) EXPECT_TRUE(m->levelStatuses.at(file)->completed) << file;
    }
}

// The record of every other name keeps the small bound of a settings record.
TEST(StoredRecordBounds, OnlyTheProgressRecordHoldsMoreThanSettings) {
    for (const char* name : {"options", "unlocks", "seed.random"}) {
        EXPECT_EQ(Storage::maxRecordBytes(name), platform::storage::SharedObject::DEFAULT_MAX_BYTES) << name;
    }
    EXPECT_EQ(Storage::maxRecordBytes("progress"), Progress::MAX_RECORD_BYTES);
    FreshRun run;
    EXPECT_EQ(Storage::getObject("progress")->maxBytes(), Progress::MAX_RECORD_BYTES);
    EXPECT_EQ(Storage::getObject("options")->maxBytes(), platform::storage::SharedObject::DEFAULT_MAX_BYTES);
}
