// Pictures of the shipped campaign: every island of the map and the first
// message of every tutorial, as a player sees them. Written to
// campaign_shots/ in the test's working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <variant>

#include "gui/level/LevelTestSupport.hpp"
#include "gui/levelselect/MapTestSupport.hpp"
#include "velmora/gl/levels/LevelStatus.hpp"
#include "velmora/gui/scenes/Level.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"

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
        std::filesystem::create_directories(dir);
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
        ASSERT_TRUE(stage.driver.writePng((dir / ("island" + std::to_string(island) + ".png")).string()));
    }
    std::cout << "pictures: " << std::filesystem::absolute(dir).string() << "\n";
}

// Each tutorial launched from the shipped map through the real level scene,
// with the analytics and sounds of a play stage.
TEST(CampaignTutorialPicturesTest, EveryTutorialsFirstMessage) {
    level_test::LevelStage stage;
    LevelSelect::levelSetSource = &LevelSelect::readLevelSetAsset;
    auto m = std::dynamic_pointer_cast<LevelSelect>(stage.manager->getScene(SceneNames::LEVELSELECT));
    ASSERT_TRUE(m);
    const std::filesystem::path dir = "campaign_shots";
    std::filesystem::create_directories(dir);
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
        ASSERT_TRUE(stage.run.driver->writePng((dir / (name + ".png")).string()));
    }
}

}  // namespace
