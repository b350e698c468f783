/*
 * Tests the options scene: the value texts, the layout, slider drags that apply at once but write
 * the "options" record only now and then, a reset that asks first and only outside a game, the
 * ways back to whoever opened it, and the fullscreen request. The fixture launches the game in its
 * constructor. open() sets the in-game flag before making the scene current, and
 * startStandInGame() puts an inert GAME scene behind it. The phase period is process-wide, so the
 * destructor puts the default back.
 */
#include <gtest/gtest.h>

#include "gui/menus/MenuTestSupport.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"
#include "velmora/gui/scenes/OptionsMenu.hpp"

using menu_test::MenuRun;
using platform::display::StageDisplayState;
using platform::events::KeyboardEvent;
using platform::geom::Rectangle;
using platform::storage::Value;
using velmora::VelmoraMain;
using velmora::external::Storage;
using velmora::gui::Confirmation;
using velmora::gui::GuiHospital;
using velmora::gui::Scene;
using velmora::gui::SceneNames;
using velmora::gui::scenes::MainMenu;
using velmora::gui::scenes::OptionsMenu;

namespace {

class OptionsMenuTest : public testing::Test {
protected:
    // Launching here means every test starts with the main menu showing.
    OptionsMenuTest() { game.launch(); }
    // The board keeps the last period for the whole program: leave the
    // default for whatever runs next in this process.
    ~OptionsMenuTest() override { GuiHospital::setPhasePeriod(GuiHospital::DEFAULT_PHASE_PERIOD); }

    // As the main menu (false) or a game's pause menu (true) opens it.
    std::shared_ptr<OptionsMenu> open(bool inGame) {
        auto scene = game.scene<OptionsMenu>(SceneNames::OPTIONS);
        // The flag is set before the scene becomes current, so the scene opens already in the
        // chosen mode.
        scene->setInGame(inGame);
        game.manager().setCurrentScene(SceneNames::OPTIONS);
        // Waiting out the slide means later clicks land on the final layout.
        game.settle();
        return scene;
    }
    void startStandInGame() {
        // The inert scene gives open(true) a real game to go back to.
        game.manager().addScene(SceneNames::GAME, std::make_shared<menu_test::StandInScene>(&game.manager()));
        game.manager().setCurrentScene(SceneNames::GAME);
        game.settle();
    }

    // The knob's centre in design-area coordinates.
    static platform::geom::Point knobOf(const OptionsMenu::Row& row) { return MenuRun::centreOf(*row.slider->knob); }
    void grab(const OptionsMenu::Row& row) {
        // Presses on the knob without releasing; moves after this drag it.
        const auto p = knobOf(row);
        game.press(p.x, p.y);
    }
    // Drags the row's knob to design x and lets go there.
    void dragTo(const OptionsMenu::Row& row, double x) {
        grab(row);
        // The y is read again after the press, so the drag runs straight along the slider.
        const double y = knobOf(row).y;
        game.move(x, y);
        // One frame between the move and the release, so the slider takes the move before letting
        // go.
        game.frames(1);
        game.release(x, y);
        game.frames(1);
    }

    // The period is a field of the record stored under phaseDuration, read back as the next run
    // would read it.
    static double storedPeriod() { return MenuRun::storedField("options", "phaseDuration").get("period").asNumber(); }
    static Value storedVolumes() {
        // The volumes are stored as text. Text that fails to parse gives an empty Value, so a get
        // on it then fails the test.
        return Storage::stringToObject(MenuRun::storedField("options", "volumes").asText(), Value());
    }
    std::shared_ptr<Confirmation> question(const OptionsMenu& options) {
        auto found = MenuRun::childrenOf<Confirmation>(options);
        // The last Confirmation is the topmost one; null means no question is open.
        return found.empty() ? nullptr : found.back();
    }
    // Stores some progress and also an unlocked random mode, so a reset can be seen to clear the
    // one and keep the other.
    void storeProgress() {
        auto& data = Storage::getData("progress");
        data["dataHash"] = "0123456789abcdef0123456789abcdef";
        data["currentSet"] = Storage::objectToString(Value::record({{"island", 2}, {"maxIsland", 3}}));
        data["levelStatuses"] = Storage::objectToString(Value::map());
        Storage::flushData("progress");
        Storage::getData("unlocks")["unlocks"] = Storage::objectToString(Value::record({{"randomMode", true}}));
        Storage::flushData("unlocks");
    }

    MenuRun game;
};

}  // namespace

// Volumes are cut off and the speed is rounded: 0.996 gives 99% against 100%, and 0.105 gives 10%
// against 11%.
TEST(OptionsMenuTextTest, VolumesAreCutOffAndTheSpeedIsRounded) {
    struct Case {
        double value;
        std::string volume, speed;
    };
    for (const auto& c : {Case{0.5, "50%", "50%"}, Case{0.996, "99%", "100%"}, Case{0, "0%", "0%"},
                          Case{1, "100%", "100%"}, Case{0.8, "80%", "80%"}, Case{0.105, "10%", "11%"}}) {
        EXPECT_EQ(OptionsMenu::volumeText(c.value), c.volume) << c.value;
        EXPECT_EQ(OptionsMenu::speedText(c.value), c.speed) << c.value;
    }
}

TEST_F(OptionsMenuTest, LayoutAndTheDefaultsShown) {
    auto options = open(false);
    // Just the panel and the exit icon while no question is open; an open question raises this to
    // 4.
    ASSERT_EQ(options->numChildren(), 2);
    EXPECT_EQ(options->getChildAt(0), options->panel);
    EXPECT_EQ(options->getChildAt(1), options->exitIcon);
    const auto exit = MenuRun::centreOf(*options->exitIcon);
    EXPECT_NEAR(exit.x, 550, 1e-6);
    EXPECT_NEAR(exit.y, -400, 1e-6);

    const auto& panel = *options->panel;
    // The title, three rows of value text, label and slider, then fullscreen, reset and the shade
    // over the reset.
    ASSERT_EQ(panel.numChildren(), 1 + 9 + 3);
    EXPECT_EQ(panel.getChildAt(0), options->title);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panel.getChildAt(1 + 3 * i), options->rows[i].valueText);
        EXPECT_EQ(panel.getChildAt(2 + 3 * i), options->rows[i].label);
        EXPECT_EQ(panel.getChildAt(3 + 3 * i), options->rows[i].slider);
    }
    EXPECT_EQ(panel.getChildAt(10), options->fullscreenButton);
    EXPECT_EQ(panel.getChildAt(11), options->resetButton);
    EXPECT_EQ(panel.getChildAt(12), options->fadeoutSprite);

    EXPECT_EQ(options->title->text(), "Options");
    const double h = options->title->height();
    // The panel is 765 tall and centred, so its top is at -382.5 and the title's centre is 70
    // below that.
    EXPECT_NEAR(options->title->y() + h / 2, -765.0 / 2 + 70, 1e-6);
    EXPECT_NEAR(options->title->x() + options->title->width() / 2, 0, 1e-6);
    // Rows start 80 below the title. The height left, less 50, is split into 4 steps, with the
    // reset in the fourth slot; for a title 65 tall, the step is 162.5.
    const double y0 = options->title->y() + h + 80;
    const double step = (765 - h - 50) / 4;
    for (int i = 0; i < 3; ++i) {
        const auto& row = options->rows[i];
        EXPECT_NEAR(row.slider->y(), y0 + i * step, 1e-6);
        // Labels are centred 210 left of the middle and value texts start 210 right of it, 50
        // beyond each 160 mark.
        EXPECT_NEAR(row.label->x() + row.label->width() / 2, -160 - 50, 1e-6);
        EXPECT_NEAR(row.valueText->x(), 160 + 50, 1e-6);
        EXPECT_NEAR(row.valueText->y() + row.valueText->height() / 2, row.slider->y(), 1e-6);
    }
    EXPECT_NEAR(options->resetButton->y(), y0 + 3 * step, 1e-6);
    EXPECT_EQ(options->resetButton->x(), 180);
    EXPECT_EQ(options->fullscreenButton->x(), -180);

    // The default volumes and the default phase period of 0.3 s.
    EXPECT_EQ(options->rows[OptionsMenu::SOUND].valueText->text(), "50%");
    EXPECT_EQ(options->rows[OptionsMenu::MUSIC].valueText->text(), "50%");
    EXPECT_EQ(options->rows[OptionsMenu::SPEED].valueText->text(), "80%");
    EXPECT_NEAR(options->rows[OptionsMenu::SPEED].slider->value, 0.8, 1e-9);
    // The slowest speed is 0.1, not 0, which is why a speed of 10% shows at the left end.
    EXPECT_EQ(options->rows[OptionsMenu::SPEED].slider->minValue, 0.1);
}

TEST_F(OptionsMenuTest, TheStartingValuesAreThoseOfTheMomentItIsBuilt) {
    // Values changed before the scene is first built are the ones it shows: 0.996 shows 99% and a
    // period of 0.104 shows a speed of 100%.
    VelmoraMain::soundManager->setEffectVolume(0.996);
    GuiHospital::setPhasePeriod(0.104);
    auto options = open(false);
    EXPECT_EQ(options->rows[OptionsMenu::SOUND].valueText->text(), "99%");
    EXPECT_EQ(options->rows[OptionsMenu::SPEED].valueText->text(), "100%");
    // Built once: later changes elsewhere do not show.
    VelmoraMain::soundManager->setEffectVolume(0.2);
    game.key(KeyboardEvent::ESCAPE);
    game.settle();
    open(false);
    EXPECT_EQ(options->rows[OptionsMenu::SOUND].valueText->text(), "99%");
}

TEST_F(OptionsMenuTest, TheSpeedKnobAtItsEndsStoresTheFastestAndSlowestPeriods) {
    auto options = open(false);
    auto& speed = options->rows[OptionsMenu::SPEED];
    // Dragging well past either end pins the knob: the right end stores the fastest period, 0.1,
    // and the left end the slowest, 1.0, which also becomes the live period.
    dragTo(speed, 500);
    EXPECT_EQ(speed.valueText->text(), "100%");
    EXPECT_DOUBLE_EQ(storedPeriod(), 0.1);
    dragTo(speed, -500);
    EXPECT_EQ(speed.valueText->text(), "10%");
    EXPECT_DOUBLE_EQ(storedPeriod(), 1.0);
    EXPECT_DOUBLE_EQ(GuiHospital::getPhasePeriod(), 1.0);
}

TEST_F(OptionsMenuTest, ADragAppliesEveryMoveButWritesTheRecordOnlyNowAndThen) {
    auto options = open(false);
    auto& sound = options->rows[OptionsMenu::SOUND];
    auto& music = options->rows[OptionsMenu::MUSIC];
    // The music channel is the first recorded play, the one started at launch.
    const auto musicChannel = game.sounds->plays.front().channel;
    const auto musicChanges = musicChannel->volumeChanges.size();

    // Two seconds of dragging, one pointer move per frame, for each volume.
    for (auto* row : {&sound, &music}) {
        grab(*row);
        const auto start = knobOf(*row);
        std::string disk = MenuRun::onDisk("options");
        int writes = 0;
        // Sixty frames of moving 2 to the left. On every frame the text and the live volume must
        // already match the slider.
        for (int i = 1; i <= 60; ++i) {
            game.move(start.x - 2 * i, start.y);
            game.frames(1);
            EXPECT_EQ(row->valueText->text(), OptionsMenu::volumeText(row->slider->value));
            const double live = row == &sound ? VelmoraMain::soundManager->getEffectVolume()
                                              : VelmoraMain::soundManager->getMusicVolume();
            EXPECT_EQ(live, row->slider->value);
            const std::string now = MenuRun::onDisk("options");
            // Counts the frames on which the file's bytes changed.
            if (now != disk) ++writes;
            disk = now;
        }
        // Four a second at most; as asked for, it would have been sixty.
        EXPECT_GE(writes, 4);
        EXPECT_LE(writes, 9);
        const double last = row->slider->value;
        // Letting go writes the last value even if the limit held the last moves back.
        game.release(start.x - 120, start.y);
        game.frames(1);
        const Value stored = storedVolumes();
        EXPECT_EQ(stored.get(row == &sound ? "effect" : "music").asNumber(), last);
    }
    // The music got louder or softer as the knob moved, not only when stored.
    EXPECT_GE(musicChannel->volumeChanges.size() - musicChanges, 60u);
    EXPECT_EQ(musicChannel->volumeChanges.back(), std::optional<double>(music.slider->value));
}

TEST_F(OptionsMenuTest, AKnobHeldStillIsWrittenWithoutWaitingForTheRelease) {
    auto options = open(false);
    auto& sound = options->rows[OptionsMenu::SOUND];
    grab(sound);
    const auto start = knobOf(sound);
    // After two moves the knob is held still for 10 frames; the record catches up while the knob
    // is still held.
    game.move(start.x + 40, start.y);
    game.frames(1);
    game.move(start.x + 60, start.y);
    game.frames(10);
    EXPECT_TRUE(sound.slider->sliding);
    EXPECT_EQ(storedVolumes().get("effect").asNumber(), sound.slider->value);
}

TEST_F(OptionsMenuTest, FromAGameTheResetIsCoveredAndFromTheMenuItWorks) {
    startStandInGame();
    // In a game a half-transparent shade lies exactly over the reset button, in panel coordinates,
    // and clicking there opens no question.
    auto options = open(true);
    EXPECT_TRUE(options->fadeoutSprite->visible());
    EXPECT_DOUBLE_EQ(options->fadeoutSprite->alpha(), 0.5);
    Rectangle shade;
    ASSERT_TRUE(options->fadeoutSprite->graphics().bounds(false, shade));
    EXPECT_EQ(shade, options->resetButton->getBounds(options->panel.get()));
    game.clickOn(*options->resetButton);
    EXPECT_FALSE(question(*options));

    game.key(KeyboardEvent::ESCAPE);
    game.settle();
    EXPECT_EQ(game.manager().currentScene, SceneNames::GAME);
    game.manager().popCurrentScene();
    game.settle();
    // Going back to the game, then popping it to reach the menu, and opening options from there
    // turns the shade off and lets the reset ask.
    auto menu = game.scene<MainMenu>(SceneNames::MAINMENU);
    game.clickOn(*menu->menuOptions);
    game.settle();
    ASSERT_EQ(game.manager().currentScene, SceneNames::OPTIONS);
    EXPECT_FALSE(options->fadeoutSprite->visible());
    game.clickOn(*options->resetButton);
    auto asked = question(*options);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->textField->text(), "Are you sure you want to reset your progress?\nThis is not reversible!");
}

TEST_F(OptionsMenuTest, CancelChangesNothing) {
    storeProgress();
    auto options = open(false);
    // Building the map brings the stored progress in line with the level
    // set; only what happens after that is the question's doing.
    auto levelSelect = game.manager().getScene(SceneNames::LEVELSELECT);
    const std::vector<std::string> before{MenuRun::onDisk("progress"), MenuRun::onDisk("unlocks"),
                                          MenuRun::onDisk("options")};
    game.clickOn(*options->resetButton);
    auto asked = question(*options);
    ASSERT_TRUE(asked);
    // The open question adds two children to the scene.
    EXPECT_EQ(options->numChildren(), 4);
    game.clickOn(*asked->cancelButton);
    EXPECT_EQ(options->numChildren(), 2);
    EXPECT_EQ(
        (std::vector<std::string>{MenuRun::onDisk("progress"), MenuRun::onDisk("unlocks"), MenuRun::onDisk("options")}),
        before);
    // Cancelling keeps even the same level-select object.
    EXPECT_EQ(game.manager().getScene(SceneNames::LEVELSELECT), levelSelect);
}

TEST_F(OptionsMenuTest, ResetClearsTheProgressAndKeepsRandomMode) {
    storeProgress();
    auto options = open(false);
    const std::string unlocks = MenuRun::onDisk("unlocks");
    game.manager().getScene(SceneNames::LEVELSELECT);
    game.clickOn(*options->resetButton);
    game.clickOn(*question(*options)->confirmButton);
    EXPECT_EQ(options->numChildren(), 2);
    // Confirming empties the level-select slot, so it is built again from the cleared progress,
    // and leaves the unlocks file byte for byte the same.
    EXPECT_FALSE(game.manager().scenes.at("LEVELSELECT"));
    EXPECT_EQ(MenuRun::onDisk("unlocks"), unlocks);
    for (const auto* field : {"dataHash", "currentSet", "levelStatuses"})
        EXPECT_TRUE(MenuRun::storedField("progress", field).isNull()) << field;
    // The options scene stays current after the reset.
    EXPECT_EQ(game.manager().currentScene, SceneNames::OPTIONS);
}

// Left open by Escape, the question would come back armed in the options
// of a game, where the reset is out of reach.
TEST_F(OptionsMenuTest, LeavingClosesAnOpenQuestionSoNoLaterVisitFindsItArmed) {
    storeProgress();
    auto options = open(false);
    game.manager().getScene(SceneNames::LEVELSELECT);
    const std::string progress = MenuRun::onDisk("progress");
    game.clickOn(*options->resetButton);
    ASSERT_TRUE(question(*options));
    // Escape while the question is open leaves, and must take the question away with it.
    game.key(KeyboardEvent::ESCAPE);
    game.settle();
    EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
    EXPECT_FALSE(question(*options));
    EXPECT_EQ(options->numChildren(), 2);

    startStandInGame();
    open(true);
    // Opened later from a game, no question is waiting, and clicking the shaded reset asks
    // nothing.
    EXPECT_FALSE(question(*options));
    game.clickOn(*options->resetButton);
    EXPECT_FALSE(question(*options));
    // Nothing covers the exit icon.
    game.clickOn(*options->exitIcon);
    EXPECT_EQ(game.manager().currentScene, SceneNames::GAME);
    EXPECT_EQ(MenuRun::onDisk("progress"), progress);
    // Progress untouched and the level select still built: no reset happened on the way.
    EXPECT_TRUE(game.manager().scenes.at("LEVELSELECT"));
}

TEST_F(OptionsMenuTest, InAGameTheResetAsksNothingEvenWhenItsButtonIsReached) {
    startStandInGame();
    auto options = open(true);
    // The click goes straight to the button, past the shade, and still asks nothing.
    platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
    options->resetButton->dispatchEvent(click);
    EXPECT_FALSE(question(*options));
    EXPECT_EQ(options->numChildren(), 2);
}

TEST_F(OptionsMenuTest, EscapeAndTheExitIconReturnToWhoeverOpenedIt) {
    open(false);
    // Opened from the menu, Escape goes back to the main menu at once, before any settling.
    game.key(KeyboardEvent::ESCAPE);
    EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
    game.settle();

    startStandInGame();
    auto options = open(true);
    // Opened from a game, the exit icon goes back to the game and, unlike the main menu's exit
    // icon, does not end the program.
    game.clickOn(*options->exitIcon);
    EXPECT_EQ(game.manager().currentScene, SceneNames::GAME);
    EXPECT_FALSE(game.driver.exited());
}

TEST_F(OptionsMenuTest, ToggleFullscreenSwitchesTheScreen) {
    auto options = open(false);
    game.clickOn(*options->fullscreenButton);
    game.frames(1);
    // The headless driver records display-state requests, and the last one must be full screen.
    ASSERT_FALSE(game.driver.displayStateRequests().empty());
    EXPECT_EQ(game.driver.displayStateRequests().back(), StageDisplayState::FULL_SCREEN);
}
