/*
 * Tests the scene manager, a display container that keeps a stack of scene names, caches a scene
 * object per name and slides scenes sideways whenever the current one changes. RecordingScene logs
 * each hook into the fixture's vector, so tests can check the order of leave and enter calls and
 * which scene receives input. The fixture places a fresh manager on the FreshRun stage; run.frames
 * and run.seconds advance time to drive the slide tweens. Assertions look at the stack with the
 * current name at its front, the scenes' x positions during and after a slide, whether a scene is
 * still a child, and the driver's exit status.
 */
#include <gtest/gtest.h>

#include "gui/GameTestSupport.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/About.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"
#include "velmora/gui/scenes/OptionsMenu.hpp"

using game_test::FreshRun;
using game_test::TraceRecorder;
using platform::events::KeyboardEvent;
using platform::tween::Tween;
using velmora::gui::Scene;
using velmora::gui::SceneManager;
using velmora::gui::SceneNames;

namespace {

// A scene that writes down every hook the manager calls on it.
class RecordingScene : public Scene {
public:
    // The name labels every log entry; the log vector belongs to the fixture.
    RecordingScene(SceneManager* manager, std::string name, std::vector<std::string>* log)
        : Scene(manager), name_(std::move(name)), log_(log) {}
    void sceneEnter() override { log_->push_back("enter " + name_); }
    void sceneLeave() override { log_->push_back("leave " + name_); }
    void eventKeyDown(KeyboardEvent& event) override {
        log_->push_back("key " + name_ + " " + std::to_string(event.keyCode));
    }
    void eventClick(platform::events::MouseEvent&) override { log_->push_back("click " + name_); }
    // Frames are counted instead of logged, so tests can see which scene gets enter-frame events
    // without crowding the log.
    void eventEnterFrame(platform::events::Event&) override { ++frames; }
    int frames = 0;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class SceneManagerTest : public testing::Test {
protected:
    // Adding the manager to the stage is what lets it receive frames and input.
    SceneManagerTest() {
        manager = std::make_shared<SceneManager>();
        run.stage->addChild(manager);
    }

    // addScene replaces whatever is cached under the name. enumString makes log entries read like
    // "enter MAINMENU".
    std::shared_ptr<RecordingScene> record(SceneNames name) {
        auto scene = std::make_shared<RecordingScene>(manager.get(), velmora::enumString(name), &log);
        manager->addScene(name, scene);
        return scene;
    }

    // Copies the manager's stack, front first, so it can be compared to a vector.
    std::vector<SceneNames> stack() const { return {manager->stack.begin(), manager->stack.end()}; }
    // A scene that has finished sliding out is removed from the manager, so being its child means
    // being on screen.
    bool shown(const std::shared_ptr<Scene>& scene) const { return scene->parent() == manager.get(); }

    FreshRun run;
    std::shared_ptr<SceneManager> manager;
    std::vector<std::string> log;
};

}  // namespace

// A fresh manager builds the main menu itself and places it at the origin with no tween running.
TEST_F(SceneManagerTest, StartsOnTheMainMenuWithoutSliding) {
    EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
    EXPECT_EQ(stack(), std::vector<SceneNames>{SceneNames::MAINMENU});
    auto menu = manager->getCurrentScene();
    ASSERT_TRUE(std::dynamic_pointer_cast<velmora::gui::scenes::MainMenu>(menu));
    EXPECT_EQ(menu->x(), 0);
    EXPECT_EQ(menu->y(), 0);
    EXPECT_TRUE(shown(menu));
    EXPECT_EQ(Tween::activeCount(), 0u);

    // The backdrop lies beneath, stretched over the design area around its origin.
    EXPECT_EQ(manager->getChildAt(0), manager->background);
    // The design area is 1200 by 900, centred on the origin, so the backdrop's corner sits at half
    // of each: -600 and -450. scrollRect clips to the same rectangle.
    EXPECT_NEAR(manager->background->width(), 1200, 1e-6);
    EXPECT_NEAR(manager->background->height(), 900, 1e-6);
    EXPECT_NEAR(manager->background->x(), -600, 1e-6);
    EXPECT_NEAR(manager->background->y(), -450, 1e-6);
    EXPECT_TRUE(manager->background->cacheAsBitmap());
    ASSERT_TRUE(manager->scrollRect());
    EXPECT_EQ(*manager->scrollRect(), (platform::geom::Rectangle{-600, -450, 1200, 900}));
}

// The recording menu is registered and shown first so that its hooks go to the log; clearing the
// log then drops those entries.
TEST_F(SceneManagerTest, ForwardSlidesLeftAndRemovesTheOldScene) {
    auto menu = record(SceneNames::MAINMENU);
    manager->setCurrentScene(SceneNames::MAINMENU);
    auto options = record(SceneNames::OPTIONS);
    log.clear();

    // Leave is called before enter. The new name goes to the front of the stack, and the incoming
    // scene starts one screen width to the right (x 1200) as the topmost child.
    manager->setCurrentScene(SceneNames::OPTIONS);
    EXPECT_EQ(log, (std::vector<std::string>{"leave MAINMENU", "enter OPTIONS"}));
    EXPECT_EQ(stack(), (std::vector<SceneNames>{SceneNames::OPTIONS, SceneNames::MAINMENU}));
    EXPECT_EQ(options->x(), 1200);
    EXPECT_EQ(manager->getChildAt(manager->numChildren() - 1), options);

    // Four frames in, both scenes are partway across and both are still shown.
    run.frames(4);
    EXPECT_LT(menu->x(), 0);
    EXPECT_GT(menu->x(), -1200);
    EXPECT_GT(options->x(), 0);
    EXPECT_LT(options->x(), 1200);
    EXPECT_TRUE(shown(menu));

    run.frames(6);  // 0.3 s in all
    // The old scene ends one screen width to the left and is then removed, while staying in the
    // cache.
    EXPECT_EQ(menu->x(), -1200);
    EXPECT_EQ(options->x(), 0);
    EXPECT_FALSE(shown(menu));
    EXPECT_TRUE(shown(options));
    // Still cached, and the same object comes back.
    EXPECT_EQ(manager->getScene(SceneNames::MAINMENU), menu);
}

// Going back reverses the slide: the returning scene starts at -1200 and the leaving one ends at
// +1200. Waiting 0.5 s lets each slide finish first.
TEST_F(SceneManagerTest, GoingBackSlidesRightAndQuitsFromTheFirstScene) {
    auto menu = record(SceneNames::MAINMENU);
    manager->setCurrentScene(SceneNames::MAINMENU);
    auto options = record(SceneNames::OPTIONS);
    manager->setCurrentScene(SceneNames::OPTIONS);
    run.seconds(0.5);
    log.clear();

    manager->popCurrentScene();
    EXPECT_EQ(log, (std::vector<std::string>{"leave OPTIONS", "enter MAINMENU"}));
    EXPECT_EQ(stack(), std::vector<SceneNames>{SceneNames::MAINMENU});
    EXPECT_EQ(menu->x(), -1200);
    run.frames(4);
    EXPECT_GT(options->x(), 0);
    EXPECT_LT(menu->x(), 0);
    run.seconds(0.5);
    EXPECT_EQ(options->x(), 1200);
    EXPECT_EQ(menu->x(), 0);
    EXPECT_FALSE(shown(options));
    EXPECT_FALSE(run.driver->exited());

    // Popping with only one entry left ends the run, with status 0.
    manager->popCurrentScene();
    ASSERT_TRUE(run.driver->exited());
    EXPECT_EQ(run.driver->exitStatus(), 0);
}

// Choosing the current name again still calls leave and enter on the same scene, but pushes
// nothing and starts no tween.
TEST_F(SceneManagerTest, ShowingTheCurrentNameAgainDoesNotSlide) {
    auto menu = record(SceneNames::MAINMENU);
    manager->setCurrentScene(SceneNames::MAINMENU);
    auto options = record(SceneNames::OPTIONS);
    manager->setCurrentScene(SceneNames::OPTIONS);
    run.seconds(0.5);
    log.clear();

    manager->setCurrentScene(SceneNames::OPTIONS);
    EXPECT_EQ(log, (std::vector<std::string>{"leave OPTIONS", "enter OPTIONS"}));
    EXPECT_EQ(stack(), (std::vector<SceneNames>{SceneNames::OPTIONS, SceneNames::MAINMENU}));
    EXPECT_EQ(options->x(), 0);
    EXPECT_TRUE(shown(options));
    EXPECT_EQ(Tween::activeCount(), 0u);
}

TEST_F(SceneManagerTest, GoingBackMidSlideKeepsTheReturningScene) {
    auto menu = record(SceneNames::MAINMENU);
    manager->setCurrentScene(SceneNames::MAINMENU);
    auto options = record(SceneNames::OPTIONS);
    manager->setCurrentScene(SceneNames::OPTIONS);
    run.frames(3);  // 0.1 s into the slide
    const double optionsMidway = options->x();
    ASSERT_GT(optionsMidway, 0);

    manager->popCurrentScene();
    // The incoming scene starts from the far side even though it was visible.
    EXPECT_EQ(menu->x(), -1200);
    // Six more frames take the slide past where the first slide-out would have removed the menu;
    // the menu stays shown, so that earlier removal no longer applies.
    run.frames(6);  // past where the first slide-out would have ended
    EXPECT_TRUE(shown(menu));
    run.seconds(0.5);
    EXPECT_TRUE(shown(menu));
    EXPECT_EQ(menu->x(), 0);
    // The scene that was sliding in slid out from where it had got to.
    EXPECT_FALSE(shown(options));
    EXPECT_EQ(options->x(), 1200);
    EXPECT_EQ(stack(), std::vector<SceneNames>{SceneNames::MAINMENU});
}

// A name already lower in the stack is pushed again, so going back walks through every entry. The
// second pop leaves one entry and does not exit.
TEST_F(SceneManagerTest, ForwardAgainToANameFurtherDownAddsAnEntry) {
    record(SceneNames::MAINMENU);
    manager->setCurrentScene(SceneNames::MAINMENU);
    record(SceneNames::OPTIONS);
    manager->setCurrentScene(SceneNames::OPTIONS);
    manager->setCurrentScene(SceneNames::MAINMENU);
    EXPECT_EQ(stack(), (std::vector<SceneNames>{SceneNames::MAINMENU, SceneNames::OPTIONS, SceneNames::MAINMENU}));
    manager->popCurrentScene();
    EXPECT_EQ(manager->currentScene, SceneNames::OPTIONS);
    manager->popCurrentScene();
    EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
    EXPECT_FALSE(run.driver->exited());
}

// A name with no registration gives null, yet the lookup leaves a GAME entry in the map, which
// record then fills. Registering null drops the cached menu, so the next lookup builds and caches
// a new MainMenu.
TEST_F(SceneManagerTest, CacheFactoryAndDroppedEntries) {
    EXPECT_EQ(manager->getScene(SceneNames::GAME), nullptr);
    EXPECT_EQ(manager->getScene(SceneNames::LEVEL), nullptr);
    EXPECT_TRUE(manager->scenes.count("GAME"));
    auto game = record(SceneNames::GAME);
    EXPECT_EQ(manager->getScene(SceneNames::GAME), game);

    auto firstMenu = manager->getScene(SceneNames::MAINMENU);
    manager->addScene(SceneNames::MAINMENU, nullptr);
    auto secondMenu = manager->getScene(SceneNames::MAINMENU);
    ASSERT_TRUE(std::dynamic_pointer_cast<velmora::gui::scenes::MainMenu>(secondMenu));
    EXPECT_NE(secondMenu, firstMenu);
    EXPECT_EQ(manager->getScene(SceneNames::MAINMENU), secondMenu);

    // Every menu name has a scene of its own, built on the manager.
    EXPECT_TRUE(std::dynamic_pointer_cast<velmora::gui::scenes::OptionsMenu>(manager->getScene(SceneNames::OPTIONS)));
    EXPECT_TRUE(std::dynamic_pointer_cast<velmora::gui::scenes::About>(manager->getScene(SceneNames::ABOUT)));
    for (auto name : {SceneNames::OPTIONS, SceneNames::ABOUT}) {
        EXPECT_EQ(manager->getScene(name)->getManager(), manager.get());
    }
    // The level select and the tutorial list read the level set:
    // tests/gui/levelselect builds them.
}

// A refused change leaves a trace and changes nothing: same name, same stack, the menu still shown
// and no tween. A null registration counts as no scene.
TEST_F(SceneManagerTest, ShowingANameWithNoSceneIsRefused) {
    auto menu = manager->getCurrentScene();
    TraceRecorder traces;
    manager->setCurrentScene(SceneNames::GAME);
    EXPECT_TRUE(traces.contains("no scene registered as GAME"));
    EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
    EXPECT_EQ(stack(), std::vector<SceneNames>{SceneNames::MAINMENU});
    EXPECT_TRUE(shown(menu));
    EXPECT_EQ(Tween::activeCount(), 0u);

    manager->addScene(SceneNames::LEVEL, nullptr);
    manager->setCurrentScene(SceneNames::LEVEL);
    EXPECT_TRUE(traces.contains("no scene registered as LEVEL"));
    EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
}

TEST_F(SceneManagerTest, InputReachesOnlyTheCurrentSceneAndNoneWhileTheyChange) {
    auto menu = record(SceneNames::MAINMENU);
    manager->setCurrentScene(SceneNames::MAINMENU);
    auto options = record(SceneNames::OPTIONS);
    manager->setCurrentScene(SceneNames::OPTIONS);
    log.clear();

    // Mid-slide nobody hears the input: not the scene that leaves, nor the
    // one that arrives; frames go to the arriving one.
    EXPECT_TRUE(manager->isChanging());
    // Drawing over the whole design area gives the scene something for the click to hit.
    options->graphics().beginFill(0x000000, 1);
    options->graphics().drawRect(-600, -450, 1200, 900);
    options->graphics().endFill();
    int targeted = 0;
    // A direct listener counts clicks aimed at the scene, apart from the eventClick hook that
    // RecordingScene logs.
    auto listener = options->listen(platform::events::MouseEvent::CLICK, [&](platform::events::Event&) { ++targeted; });
    run.driver->keyDown('A');
    run.driver->click(600, 450);
    run.frames(2);
    EXPECT_EQ(log, std::vector<std::string>{});
    EXPECT_EQ(targeted, 0);
    // During the slide, enter-frame events go only to the arriving scene: two frames for options
    // and none for the menu.
    EXPECT_EQ(options->frames, 2);
    EXPECT_EQ(menu->frames, 0);

    // Once it stands still, the arriving scene hears everything.
    run.seconds(SceneManager::SLIDE_SECONDS);
    EXPECT_FALSE(manager->isChanging());
    run.driver->keyDown('A');
    run.driver->click(600, 450);
    // Key 'A' arrives as code 65.
    EXPECT_EQ(log, (std::vector<std::string>{"key OPTIONS 65", "click OPTIONS"}));
    EXPECT_EQ(targeted, 1);
}

// Tween::reset stops all tweens. One frame later the change is over, so its end does not rely on
// the slide tween completing.
TEST_F(SceneManagerTest, AChangeWhoseSlideIsStoppedEndsAnyway) {
    record(SceneNames::MAINMENU);
    manager->setCurrentScene(SceneNames::MAINMENU);
    record(SceneNames::OPTIONS);
    manager->setCurrentScene(SceneNames::OPTIONS);
    // Whatever stops every tween must not leave the game deaf.
    Tween::reset();
    run.frames(1);
    EXPECT_FALSE(manager->isChanging());
    log.clear();
    run.driver->click(600, 450);
    EXPECT_EQ(log, std::vector<std::string>{"click OPTIONS"});
}

// This uses the manager's own scenes. Escape goes back from ABOUT to the main menu, and escape on
// the main menu exits with status 0. The 0.5 s waits let each slide finish, because input is
// ignored while scenes change.
TEST_F(SceneManagerTest, EscapeGoesBackInMenusAndQuitsFromTheMainMenu) {
    manager->setCurrentScene(SceneNames::ABOUT);
    run.seconds(0.5);
    run.driver->pressKey(KeyboardEvent::ESCAPE);
    EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
    EXPECT_FALSE(run.driver->exited());
    run.seconds(0.5);
    run.driver->pressKey(KeyboardEvent::ESCAPE);
    EXPECT_TRUE(run.driver->exited());
    EXPECT_EQ(run.driver->exitStatus(), 0);
}
