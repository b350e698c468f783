#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestData.hpp"
#include "gui/WidgetTestSupport.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/Level.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"

namespace map_test {

// The level scene the launcher double builds.
class StandInLevel : public velmora::gui::Scene {
public:
    using Scene::Scene;
};

// A scene manager showing the main menu, whose map reads `text` as the
// level-set file (a fixture of tests/data/levelset/ to begin with). Level
// launches go to a double that records the file and builds a stand-in
// level, or fails as a broken level file does for `brokenFile`.
class MapTest : public testing::Test {
protected:
    explicit MapTest(const std::string& fixture) {
        using velmora::gui::scenes::LevelSelect;
        text = test_data::readFile(test_data::dataPath("levelset/" + fixture));
        LevelSelect::levelSetSource = [this] { return std::optional<std::string>(text); };
        LevelSelect::levelLauncher = [this](velmora::gui::SceneManager* m, const std::string& file,
                                            LevelSelect* select) -> LevelSelect::LaunchResult {
            launches.push_back(file);
            EXPECT_EQ(select, map().get());
            if (file == brokenFile) return brokenMessage(file);
            return std::make_shared<StandInLevel>(m);
        };
        manager = std::make_shared<velmora::gui::SceneManager>();
        // The manager's scroll rectangle puts the design origin at the
        // middle of the stage.
        stage.driver.stage().addChild(manager);
    }
    ~MapTest() override {
        using velmora::gui::scenes::LevelSelect;
        LevelSelect::levelSetSource = &LevelSelect::readLevelSetAsset;
        LevelSelect::levelLauncher = &velmora::gui::scenes::Level::create;
    }

    // As a loader error reads: it names an element, which the popup must
    // show as written rather than read as markup.
    static std::string brokenMessage(const std::string& file) {
        return file + ": line 11: <arrivalRate>: \"99\" is above 30 & <b>not</b> allowed";
    }

    std::shared_ptr<velmora::gui::scenes::LevelSelect> map() {
        return std::dynamic_pointer_cast<velmora::gui::scenes::LevelSelect>(
            manager->getScene(velmora::gui::SceneNames::LEVELSELECT));
    }

    game_test::WidgetStage stage;
    std::shared_ptr<velmora::gui::SceneManager> manager;
    std::string text;
    std::string brokenFile = "none";
    std::vector<std::string> launches;
};

}  // namespace map_test
