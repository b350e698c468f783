#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "TestData.hpp"
#include "gui/PlaceholderScene.hpp"
#include "gui/play/PlayTestSupport.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/Level.hpp"

namespace level_test {

// The level files of the tests, read as the game reads its own assets.
inline platform::assets::AssetLibrary& testAssets() {
    static platform::assets::AssetLibrary library(test_data::dataPath(""));
    return library;
}

// A tutorial message as a level file gives it.
inline velmora::gl::levels::TutorialMessage message(std::string text,
                                                    std::optional<std::string> highlight = std::nullopt,
                                                    std::optional<int> x = std::nullopt,
                                                    std::optional<int> y = std::nullopt,
                                                    std::optional<std::string> click = std::nullopt) {
    return {std::move(text), std::move(highlight), x, y, std::move(click)};
}

// A play stage that launches level files from the tests' data.
class LevelStage : public play_test::PlayStage {
public:
    // The launch's result as the level select gets it.
    velmora::gui::scenes::Level::LaunchResult create(const std::string& path,
                                                     velmora::gui::scenes::LevelSelect* select = nullptr) {
        return velmora::gui::scenes::Level::createFrom(manager.get(), path, select, testAssets());
    }

    // Launches and shows the level; fails the test when it does not load.
    std::shared_ptr<velmora::gui::scenes::Level> launch(const std::string& path,
                                                        velmora::gui::scenes::LevelSelect* select = nullptr) {
        auto result = create(path, select);
        if (auto* error = std::get_if<std::string>(&result)) {
            ADD_FAILURE() << path << ": " << *error;
            return nullptr;
        }
        auto level = std::dynamic_pointer_cast<velmora::gui::scenes::Level>(
            std::get<std::shared_ptr<velmora::gui::Scene>>(result));
        // A level replacing the shown level must not be told that it leaves
        // (that stops its clock): another scene is shown in between, as the
        // level select is in the game.
        if (manager->currentScene == velmora::gui::SceneNames::LEVEL) {
            manager->addScene(velmora::gui::SceneNames::GAME, std::make_shared<game_test::PlaceholderScene>(
                                                                  manager.get(), velmora::gui::SceneNames::GAME));
            manager->setCurrentScene(velmora::gui::SceneNames::GAME);
        }
        manager->addScene(velmora::gui::SceneNames::LEVEL, level);
        manager->setCurrentScene(velmora::gui::SceneNames::LEVEL);
        seconds(0.5);
        return level;
    }

    // Dismisses the open information card, if any.
    void closeCard(velmora::gui::scenes::Game& game) {
        if (auto card = std::dynamic_pointer_cast<velmora::gui::InfoCard>(game.modalObject)) card->eventClick(nullptr);
        seconds(0.5);
    }
};

}  // namespace level_test
