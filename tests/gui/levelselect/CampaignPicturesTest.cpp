// Pictures of the shipped campaign: every island of the map, the first
// message of every tutorial and a game in progress on every island, as a
// player sees them. Written to campaign_shots/ in the test's working folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <variant>

#include "Pictures.hpp"
#include "gui/level/LevelTestSupport.hpp"
#include "gui/levelselect/MapTestSupport.hpp"
#include "gui/play/PointerScript.hpp"
#include "sim/Sim.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/levels/LevelStatus.hpp"
#include "velmora/gui/scenes/Level.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"
#include "velmora/gui/scenes/RandomSeedRecord.hpp"

namespace {

using velmora::gui::SceneNames;
using velmora::gui::scenes::Level;
using velmora::gui::scenes::LevelSelect;

class CampaignPicturesTest : public map_test::MapTest {
protected:
    CampaignPicturesTest() : MapTest("nine_islands.xml") {
        // The shipped level set and the real level scene.
        LevelSelect::levelSetSource = &LevelSelect::readLevelSetAsset;
        LevelSelect::levelLauncher = &Level::create;
    }
    std::shared_ptr<LevelSelect> show() {
        auto m = map();
        EXPECT_TRUE(m);
        manager->setCurrentScene(SceneNames::LEVELSELECT);
        stage.seconds(1);
        return m;
    }
    const std::filesystem::path dir = "campaign_shots";
};

TEST_F(CampaignPicturesTest, EveryIsland) {
    auto m = show();
    ASSERT_TRUE(m);
    for (int island = 0; island < 9; ++island) {
        m->goToIsland(island);
        stage.seconds(1.5);
        test_pictures::write(stage.driver, (dir / ("island" + std::to_string(island) + ".png")).string());
    }
    std::cout << "pictures: " << (test_pictures::folder() / dir).string() << "\n";
}

// Each tutorial launched from the shipped map through the real level scene,
// with the analytics and sounds of a play stage.
TEST(CampaignTutorialPicturesTest, EveryTutorialsFirstMessage) {
    level_test::LevelStage stage;
    LevelSelect::levelSetSource = &LevelSelect::readLevelSetAsset;
    auto m = std::dynamic_pointer_cast<LevelSelect>(stage.manager->getScene(SceneNames::LEVELSELECT));
    ASSERT_TRUE(m);
    const std::filesystem::path dir = "campaign_shots";
    const auto tutorials = m->getTutorials();
    EXPECT_EQ(tutorials.size(), 8u);
    for (const auto& [file, status] : tutorials) {
        stage.manager->setCurrentScene(SceneNames::LEVELSELECT);
        stage.seconds(1);
        auto result = Level::create(stage.manager.get(), file, m.get());
        const auto* error = std::get_if<std::string>(&result);
        ASSERT_FALSE(error) << file << ": " << *error;
        stage.manager->addScene(SceneNames::LEVEL, std::get<std::shared_ptr<velmora::gui::Scene>>(result));
        stage.manager->setCurrentScene(SceneNames::LEVEL);
        stage.seconds(1.5);
        const auto name = std::filesystem::path(file).stem().string();
        test_pictures::write(*stage.run.driver, (dir / (name + ".png")).string());
    }
}

std::vector<std::string> lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first level of every island, played by pointer along its committed
// winning script for half its length (the model following the tool's replay
// of the same script step by step), then caught with the phases under way.
TEST(CampaignMidGamePicturesTest, AGameInProgressOnEveryIsland) {
    const char* assets = std::getenv("QUILLORY_ASSETS");
    const char* source = std::getenv("QUILLORY_SOURCE_DIR");
    ASSERT_TRUE(assets && source) << "QUILLORY_ASSETS and QUILLORY_SOURCE_DIR name the assets and the sources";
    const std::string storedSeed = "ABCDEFGH";
    const std::filesystem::path dir = "campaign_shots";
    const std::vector<std::pair<int, std::string>> firstLevels = {
        {0, "level_1"}, {1, "level_2"}, {2, "level_3"},  {3, "level_5"},  {4, "level_6"},
        {5, "level_8"}, {6, "level_9"}, {7, "level_11"}, {8, "level_13"},
    };
    level_test::LevelStage stage;
    for (const auto& [island, name] : firstLevels) {
        const std::string path = "levels/island" + std::to_string(island) + "/" + name + ".xml";
        SCOPED_TRACE(path);
        // The game advances the stored seed as it starts a level; a restart
        // that keeps it plays the seed the script was won on.
        auto& seedRecord = velmora::external::Storage::getData(velmora::gui::scenes::RandomSeedRecord::RECORD);
        auto result = Level::create(stage.manager.get(), path, nullptr);
        const auto* error = std::get_if<std::string>(&result);
        ASSERT_FALSE(error) << *error;
        auto level = std::dynamic_pointer_cast<Level>(std::get<std::shared_ptr<velmora::gui::Scene>>(result));
        ASSERT_TRUE(level);
        stage.manager->addScene(SceneNames::LEVEL, level);
        stage.manager->setCurrentScene(SceneNames::LEVEL);
        stage.seconds(0.5);
        seedRecord[velmora::gui::scenes::RandomSeedRecord::FIELD] = storedSeed;
        level->restart(false);
        stage.seconds(0.5);
        stage.closeCard(*level);

        const auto script = (std::filesystem::path(source) / "tests/data/wins" / ("island" + std::to_string(island)) /
                             name / (storedSeed + ".txt"));
        std::ostringstream out, err;
        ASSERT_EQ(sim::run({"replay", "--level", (std::filesystem::path(assets) / path).string(), "--seed",
                            level->hospital->getObject()->getSeed(), "--script", script.string()},
                           out, err),
                  0)
            << err.str();
        const auto transcript = lines(out.str());
        const auto commands = lines(readText(script));
        ASSERT_GE(commands.size(), 4u);

        play_test::PointerScript player(stage, *level);
        std::size_t at = 1;
        EXPECT_EQ(play_test::modelState(*level), play_test::transcriptState(transcript.front()));
        for (std::size_t i = 0; i + 1 < commands.size() / 2; ++i) {
            player.follow(commands[i], transcript, at);
            ASSERT_FALSE(testing::Test::HasFatalFailure()) << commands[i];
        }
        // The middle command, and a moment of its phases: walk-ins and
        // effects in flight.
        player.play(commands[commands.size() / 2 - 1]);
        stage.seconds(velmora::gui::GuiHospital::getPhasePeriod() * level->phasePeriodMultiplier * 1.4);
        EXPECT_FALSE(level->hospital->getObject()->getEndCondition().gameOver());
        test_pictures::write(*stage.run.driver, (dir / ("midgame_island" + std::to_string(island) + ".png")).string());
    }
}

}  // namespace
