#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "gui/level/LevelTestSupport.hpp"
#include "sim/LevelCommand.hpp"
#include "sim/Sim.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gl/levels/LoadedLevel.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/scenes/LevelLaunch.hpp"
#include "velmora/gui/scenes/RandomSeedRecord.hpp"

namespace {

using level_test::LevelStage;
using nlohmann::json;
using velmora::gui::Confirmation;
using velmora::gui::SceneNames;
using velmora::gui::scenes::Level;

// The scene's model as the tool prints a loaded level.
json sceneJson(const Level& level) {
    velmora::gl::levels::LoadedLevel loaded;
    loaded.levelName = level.levelName;
    loaded.forcedActions = level.forcedActions;
    loaded.tutorialMessages = level.tutorialMessages;
    loaded.manualPatients = level.manualPatients;
    loaded.forcedTurnToWin = level.forcedTurnToWin;
    loaded.skipLobbyAtStart = level.skipLobbyAtStart;
    loaded.skippable = level.skippable;
    auto printed = json::parse(sim::levelJson(*level.hospital->getObject(), *level.tableau->getObject(), loaded));
    // The scene keeps the factor itself, 1 when the file gives none.
    printed.erase("phasePeriodMultiplier");
    return printed;
}

// What `quillory-sim level` prints for the file with the scene's level seed.
json toolJson(const std::string& path, const std::string& seed) {
    std::ostringstream out, err;
    EXPECT_EQ(sim::run({"level", test_data::dataPath(path), "--seed", seed}, out, err), 0) << err.str();
    return json::parse(out.str());
}

class LevelSceneTest : public testing::Test {
protected:
    LevelStage stage;
};

TEST_F(LevelSceneTest, SetsUpTheModelExactlyAsTheToolDoes) {
    for (const std::string path :
         {"levels/fixture/level_12.xml", "levels/fixture/level_full.xml", "levels/tut/tutorial_a.xml"}) {
        SCOPED_TRACE(path);
        auto level = stage.launch(path);
        ASSERT_TRUE(level);
        const auto& model = *level->hospital->getObject();
        // The level seed comes from the stored random-mode seed and the path.
        EXPECT_EQ(model.getSeed(),
                  velmora::gl::levels::levelSeed(velmora::gui::scenes::RandomSeedRecord::next(false), path));
        EXPECT_EQ(model.getType(), velmora::gl::levels::levelTypeText(path));

        auto tool = toolJson(path, model.getSeed());
        const auto multiplier = tool["phasePeriodMultiplier"];
        EXPECT_EQ(level->phasePeriodMultiplier, multiplier.is_null() ? 1.0 : multiplier.get<double>());
        tool.erase("phasePeriodMultiplier");
        EXPECT_EQ(sceneJson(*level), tool);

        // The hand view shows what the hand holds.
        EXPECT_EQ(static_cast<std::size_t>(level->tableau->numChildren() - 1),
                  level->tableau->getObject()->getHand().size());
    }
}

// Asked for its seed without a flag, the level scene gives the seed it was
// built with and leaves the player's stored seed where it is.
TEST_F(LevelSceneTest, ItsSeedAskedWithoutAFlagKeepsTheStoredSeed) {
    auto level = stage.launch("levels/tut/tutorial_a.xml");
    ASSERT_TRUE(level);
    const auto stored = velmora::gui::scenes::RandomSeedRecord::next(false);
    EXPECT_EQ(level->generateSeed(), level->hospital->getObject()->getSeed());
    EXPECT_EQ(velmora::gui::scenes::RandomSeedRecord::next(false), stored);
}

TEST_F(LevelSceneTest, AFileThatDoesNotLoadBuildsNothingAndLeavesTheShownSceneAlone) {
    auto game = stage.start();
    const auto shown = stage.manager->getCurrentScene();
    for (const std::string path : {"levels/broken/unknown_colour.xml", "levels/broken/not_well_formed.xml",
                                   "levels/none/level_1.xml", "levels/../etc/level_1.xml"}) {
        SCOPED_TRACE(path);
        auto result = stage.create(path);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_FALSE(std::get<std::string>(result).empty());
        stage.frames(3);
        EXPECT_EQ(stage.manager->getCurrentScene(), shown);
        EXPECT_EQ(stage.manager->currentScene, SceneNames::GAME);
        EXPECT_TRUE(game->stage());
    }
    const auto result = stage.create("levels/broken/unknown_colour.xml");
    EXPECT_NE(
        std::get<std::string>(result).find("levels/broken/unknown_colour.xml: line 3: <ward>: Invalid constructor"),
        std::string::npos)
        << std::get<std::string>(result);
}

TEST_F(LevelSceneTest, ARestartReadsTheFileAgain) {
    auto level = stage.launch("levels/tut/tutorial_a.xml");
    ASSERT_TRUE(level);
    const auto messages = level->tutorialMessages;
    const auto actions = level->forcedActions;
    // What play changes goes; the file's data comes back.
    level->tutorialMessages.clear();
    level->forcedActions.clear();
    level->forcedTurnToWin = 9;
    level->currentMsg = 1;
    level->tutorialMessageLast = {0, 1, velmora::gui::scenes::Action::CURE};
    stage.closeCard(*level);

    level->restart(false);
    auto confirmation = std::dynamic_pointer_cast<Confirmation>(level->modalObject);
    ASSERT_TRUE(confirmation);
    platform::events::MouseEvent click("click");
    confirmation->confirmButton->dispatchEvent(click);
    EXPECT_EQ(level->currentMsg, 0);
    EXPECT_EQ(level->tutorialMessageLast, Level::MessageState{});
    stage.seconds(0.5);

    EXPECT_EQ(level->tutorialMessages, messages);
    EXPECT_EQ(level->forcedActions, actions);
    EXPECT_EQ(level->forcedTurnToWin, -1);
    // The first message of the level is shown again.
    EXPECT_EQ(level->tutorialMessageLast, (Level::MessageState{0, 0, std::nullopt}));
    EXPECT_EQ(sceneJson(*level)["hand"],
              toolJson("levels/tut/tutorial_a.xml", level->hospital->getObject()->getSeed())["hand"]);
    // One skip button, one marker layer, the latter on top of the level.
    int buttons = 0;
    for (const auto& child : level->children()) buttons += child == level->getSkipButton();
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(level->forcedArea->parent() == level.get());
}

TEST_F(LevelSceneTest, OnlyATutorialPathGetsTheSkipButton) {
    auto tutorial = stage.launch("levels/tut/tutorial_a.xml");
    ASSERT_TRUE(tutorial);
    EXPECT_TRUE(tutorial->isSkippable());
    auto button = tutorial->getSkipButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->parent(), tutorial.get());
    // Bottom-left corner of the design area, 5 units in.
    EXPECT_DOUBLE_EQ(button->x(), -600 + 5 + button->width() / 2);
    EXPECT_DOUBLE_EQ(button->y(), 450 - 5 - button->height() / 2);

    auto plain = stage.launch("levels/fixture/level_12.xml");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isSkippable());
    EXPECT_FALSE(plain->getSkipButton());

    // The backslash form names no asset the game may read; set up from the
    // same file it would still be no tutorial.
    EXPECT_TRUE(std::holds_alternative<std::string>(stage.create("levels\\tut\\tutorial_a.xml")));
    std::string error;
    auto file = velmora::gui::scenes::LevelLaunch::read("levels/tut/tutorial_a.xml", error, level_test::testAssets());
    ASSERT_TRUE(file) << error;
    auto backslash = velmora::gui::scenes::Game::create<Level>(stage.manager.get(), "levels\\tut\\tutorial_a.xml",
                                                               nullptr, level_test::testAssets(), file);
    EXPECT_FALSE(backslash->isSkippable());
    EXPECT_FALSE(backslash->getSkipButton());
    EXPECT_EQ(backslash->hospital->getObject()->getType(), "TUT/A");
}

// The scene's model keeps the death limit in the file's order, and so does
// what the tool prints for the same file.
TEST_F(LevelSceneTest, AChapelAddsToTheEndConditionThatStandsWhenItIsBuilt) {
    struct Case {
        const char* path;
        int lose;
    };
    const Case cases[] = {
        {"levels/chapel/level_1.xml", 8},
        {"levels/chapel/level_2.xml", 7},
        {"levels/chapel/level_3.xml", 10 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto level = stage.launch(c.path);
        ASSERT_TRUE(level);
        const auto& model = *level->hospital->getObject();
        EXPECT_EQ(model.getEndCondition().getNumPatsToKill(), c.lose);
        EXPECT_EQ(toolJson(c.path, model.getSeed())["lose"], c.lose);
    }
}

TEST_F(LevelSceneTest, TheFileSetsTheLevelsFlagsAndFactor) {
    auto level = stage.launch("levels/fixture/level_full.xml");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->levelName, "Full fixture");
    EXPECT_TRUE(level->skipLobbyAtStart);
    EXPECT_DOUBLE_EQ(level->phasePeriodMultiplier, 1.5);
    EXPECT_EQ(level->forcedTurnToWin, 3);
    EXPECT_EQ(level->hospital->getObject()->getDescription(), "A level that uses every element & value form.");
    EXPECT_EQ(level->getLobbyDescription(), "A level that uses every element & value form.");
    // The marker layer lies above the board, the hand and the icons.
    EXPECT_GT(level->getChildIndex(level->forcedArea.get()), level->getChildIndex(level->cureActionSprite.get()));
    EXPECT_GT(level->getChildIndex(level->forcedArea.get()), level->getChildIndex(level->tableau.get()));
}

}  // namespace
