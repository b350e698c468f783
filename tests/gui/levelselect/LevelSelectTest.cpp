/*
 * Tests of the level-select map, each run on a MapTest stage: a scene manager whose map reads
 * `text` as its level-set file and sends level launches to a double that records them. A test gets
 * the map with map(), show() or rebuild(), acts through completedLevel, skipLevel, goToIsland or
 * clicks made through the stage driver, lets time pass with stage.seconds, and then checks the
 * map's fields and the "progress" record in Storage. rebuild() drops the map and starts a new run
 * of the store, so the new map is built only from what was saved. IslandScrollTest uses a second
 * fixture, where an arrow stands over a tutorial, to check which clicks a scroll lets through.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Pictures.hpp"
#include "gui/levelselect/MapTestSupport.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/levels/Progress.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"

using game_test::FreshRun;
using platform::storage::Value;
using platform::tween::Tween;
using velmora::external::Storage;
using velmora::gl::levels::IslandState;
using velmora::gl::levels::LevelSetError;
using velmora::gui::Scene;
using velmora::gui::SceneManager;
using velmora::gui::SceneNames;
using velmora::gui::scenes::LevelSelect;

namespace {

// Island 0 of nine_islands.xml: the tutorial is open from the start, winning it opens SECOND0, and
// THIRD0 and PUZZLE0 stay locked until then.
const std::string TUTORIAL0 = "levels/island0/tutorial_start0.xml";
const std::string SECOND0 = "levels/island0/second.xml";
const std::string THIRD0 = "levels/island0/third.xml";
const std::string PUZZLE0 = "levels/island0/puzzle.xml";

class LevelSelectTest : public map_test::MapTest {
protected:
    LevelSelectTest() : MapTest("nine_islands.xml") {}

    // The map as a new run of the game builds it.
    std::shared_ptr<LevelSelect> rebuild() {
        // Adding a null scene empties the manager's slot for the map, so the next map() builds a
        // new one.
        manager->addScene(SceneNames::LEVELSELECT, nullptr);
        // The store is read again as a new launch reads it, so the rebuilt map sees only what was
        // written.
        FreshRun::newRunOfStore();
        return map();
    }
    std::shared_ptr<LevelSelect> show() {
        // Half a second lets the tweens started when the map is shown run to their end before
        // anything is clicked or measured.
        manager->setCurrentScene(SceneNames::LEVELSELECT);
        stage.seconds(0.5);
        return map();
    }
    // A click on a map button, as the player makes it.
    void clickOn(const std::shared_ptr<platform::display::Sprite>& button) {
        // The button's origin in stage coordinates, so the click is found by the stage's hit test,
        // as a player's click is.
        const auto p = button->localToGlobal({0, 0});
        stage.driver.click(p.x, p.y);
    }
    // The statuses as saved text; tests compare it as it stands or parse it with stringToObject.
    std::string storedStatuses() { return Storage::getData("progress").get("levelStatuses").asText(); }
    bool pulses(const std::shared_ptr<platform::display::Sprite>& button) {
        // A pulsing icon breathes between 95 % and 105 % of its size.
        const double rest = button->getChildAt(0)->width();
        stage.seconds(0.1);
        // True if the width changed or is not the resting 70. An icon standing still at 70 gives 0
        // and 0, so false.
        return std::abs(button->getChildAt(0)->width() - rest) > 0.1 ||
               std::abs(button->getChildAt(0)->width() - 70) > 0.1;
    }
};

}  // namespace

TEST_F(LevelSelectTest, TheManagerBuildsTheMapOfNineIslands) {
    auto m = show();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->numSets, 9);
    // Nine islands of four nodes each make 36.
    EXPECT_EQ(m->levelsTotal, 36);
    EXPECT_EQ(m->completion->text(), "0/36");
    EXPECT_EQ(m->currentSet, (IslandState{0, 0}));
    // The sprite of islands moves up 900 per island, 540 for island 0; island 1 gives -900 - 540 =
    // -1440.
    EXPECT_DOUBLE_EQ(m->levelsSprite->y(), -540);
    EXPECT_NEAR(m->exitIcon->x(), 520, 1e-6);
    EXPECT_NEAR(m->exitIcon->y(), -430, 1e-6);
    // Structure coordinates of the shown island are screen coordinates.
    const auto p = m->levelButtons.at(TUTORIAL0)->localToGlobal({0, 0});
    // The tutorial's node is 300 left and 150 above the design origin, which the manager puts at
    // stage point (600, 450).
    EXPECT_NEAR(p.x, 600 - 300, 1e-6);
    EXPECT_NEAR(p.y, 450 - 150, 1e-6);
    EXPECT_TRUE(m->levelArrows.at(1).button);
    EXPECT_FALSE(m->background->cacheAsBitmap());
    EXPECT_FALSE(m->popup);
}

// A failed build throws and leaves the manager's slot empty, so the next map() tries the file
// again.
TEST_F(LevelSelectTest, AFileTheMapCannotUseIsReportedAndNothingIsCached) {
    const std::string good = text;
    text = "<map/>";
    try {
        map();
        FAIL() << "no error";
    } catch (const LevelSetError& e) {
        // The message names the file, the line and the element that could not be used.
        EXPECT_EQ(std::string(e.what()), "levels/level_select.xml: line 1: <map>: Invalid format!");
    }
    EXPECT_FALSE(manager->scenes["LEVELSELECT"]);
    // A source with no text fails as well, and no empty map is built.
    LevelSelect::levelSetSource = [] { return std::optional<std::string>(); };
    EXPECT_THROW(map(), LevelSetError);
    text = good;
    // Once the source gives the good text again, the map builds.
    LevelSelect::levelSetSource = [this] { return std::optional<std::string>(text); };
    EXPECT_TRUE(map());
}

TEST_F(LevelSelectTest, TheSameFileGivesTheSavedProgressQuietly) {
    auto m = map();
    m->completedLevel(TUTORIAL0);
    m->goToIsland(1);
    const auto saved = storedStatuses();
    auto again = rebuild();
    // A different object, so everything checked below came from the store.
    EXPECT_NE(again, m);
    EXPECT_FALSE(again->popup);
    EXPECT_EQ(again->currentSet, (IslandState{1, 1}));
    EXPECT_DOUBLE_EQ(again->levelsSprite->y(), -1440);
    EXPECT_TRUE(again->levelStatuses.at(TUTORIAL0)->completed);
    EXPECT_EQ(again->completion->text(), "1/36");
    // The same file must not rewrite the statuses text.
    EXPECT_EQ(storedStatuses(), saved);
}

TEST_F(LevelSelectTest, AContentUpdateCarriesCompletionsAndTellsThePlayer) {
    auto m = show();
    // Before the update the player wins the tutorial, skips SECOND0, launches the tutorial and a
    // level on island 3, and then only looks at island 5.
    m->completedLevel(TUTORIAL0);  // opens second
    m->skipLevel(SECOND0);         // opens third and the puzzle, by a skip
    clickOn(m->levelButtons.at(TUTORIAL0));
    stage.seconds(0.5);
    manager->popCurrentScene();
    stage.seconds(0.5);
    m->goToIsland(3);
    m->clickButton(m->levelButtons.at("levels/island3/first.xml"), "levels/island3/first.xml");
    stage.seconds(0.5);
    ASSERT_EQ(launches.size(), 2u);
    manager->popCurrentScene();
    stage.seconds(0.5);
    m->goToIsland(5);  // visited, nothing launched there

    // Any change to the file's bytes changes its digest, so the map treats the file as a new
    // version.
    text += " ";  // one more byte
    auto after = rebuild();
    ASSERT_TRUE(after->popup);
    EXPECT_TRUE(after->popupLeave);
    // The popup starts its own width beyond -600, the left edge of the design area, and slides in:
    // partway after 0.25 s, at 0 after 0.55 s.
    EXPECT_NEAR(after->popup->x(), -600 - after->popup->getWidth(), 1e-6);
    EXPECT_EQ(after->popup->textField->text(), LevelSelect::CONTENT_UPDATE_MESSAGE);
    EXPECT_TRUE(after->levelStatuses.at(TUTORIAL0)->completed);
    EXPECT_TRUE(after->levelStatuses.at(SECOND0)->allowedAccess);
    // What a win earned survives the update; what only the skip opened is locked again.
    EXPECT_FALSE(after->levelStatuses.at(THIRD0)->allowedAccess);
    EXPECT_FALSE(after->levelStatuses.at(PUZZLE0)->allowedAccess);
    // The furthest island becomes 3, where a level was launched, not 5, which was only visited.
    // The shown island goes back to 0.
    EXPECT_EQ(after->currentSet, (IslandState{0, 3}));
    EXPECT_DOUBLE_EQ(after->levelsSprite->y(), -540);
    // The new digest is saved, which is why the next start is quiet.
    EXPECT_EQ(Storage::getData("progress").get("dataHash").asText(), velmora::gl::levels::Progress::digest(text));
    stage.seconds(0.25);
    EXPECT_GT(after->popup->x(), -600 - after->popup->getWidth());
    EXPECT_LT(after->popup->x(), 0);
    stage.seconds(0.3);
    EXPECT_DOUBLE_EQ(after->popup->x(), 0);

    // The first showing keeps it, the next one takes it away.
    manager->setCurrentScene(SceneNames::LEVELSELECT);
    // Being shown for the first time clears popupLeave but keeps the popup; the next sceneEnter
    // removes it.
    EXPECT_TRUE(after->popup);
    EXPECT_FALSE(after->popupLeave);
    after->sceneEnter();
    EXPECT_FALSE(after->popup);

    // The next start is quiet.
    EXPECT_FALSE(rebuild()->popup);
}

// The saved digest differs from the file's, and the statuses cannot be parsed.
TEST_F(LevelSelectTest, UnusableSavedTextStillShowsTheMessageAndSavesFreshStatuses) {
    auto& data = Storage::getData("progress");
    data["dataHash"] = "0123456789abcdef0123456789abcdef";
    data["levelStatuses"] = "{not a value";
    auto m = map();
    ASSERT_TRUE(m->popup);
    EXPECT_EQ(m->levelsCompleted, 0);
    const auto stored = Storage::stringToObject(storedStatuses(), Value());
    EXPECT_TRUE(stored.isKeyed());
    // A fresh status for each of the 36 levels is written in place of the unreadable text.
    EXPECT_EQ(stored.keys().size(), 36u);
}

TEST_F(LevelSelectTest, RepairedRecordsAndClampedIslandsAreWrittenBack) {
    map();
    auto& data = Storage::getData("progress");
    // The island is out of range, and the furthest island is behind it.
    data["currentSet"] = Storage::objectToString(Value::record({{"island", 42}, {"maxIsland", 3}}));
    Value statuses = Storage::stringToObject(storedStatuses(), Value());
    // A field of the wrong type, a field of the right type, and an entry for a path the file does
    // not hold.
    statuses[TUTORIAL0].set("completed", "yes");
    statuses[SECOND0].set("allowedAccess", true);
    statuses.set("levels/elsewhere.xml", statuses.get(THIRD0));
    data["levelStatuses"] = Storage::objectToString(statuses);
    // Written out, so the new run reads the edited record.
    Storage::flushData("progress");

    auto m = rebuild();
    // Island 42 is clamped to 8, the last of nine, and the furthest island is raised to match it.
    EXPECT_EQ(m->currentSet, (IslandState{8, 8}));
    // The file itself is unchanged, so there is no update message.
    EXPECT_FALSE(m->popup);
    // Only the bad field falls back to false; the good one on another level is kept.
    EXPECT_FALSE(m->levelStatuses.at(TUTORIAL0)->completed);
    EXPECT_TRUE(m->levelStatuses.at(SECOND0)->allowedAccess);
    EXPECT_FALSE(m->levelStatuses.count("levels/elsewhere.xml"));
    // A further new run shows that the repairs were written back, not only held in memory.
    FreshRun::newRunOfStore();
    EXPECT_EQ(Storage::readField("progress", "currentSet", Value()), (IslandState{8, 8}.toValue()));
    EXPECT_FALSE(Storage::stringToObject(storedStatuses(), Value()).has("levels/elsewhere.xml"));
}

TEST_F(LevelSelectTest, ALockedLevelDoesNotReact) {
    auto m = show();
    clickOn(m->levelButtons.at(THIRD0));
    EXPECT_FALSE(m->haveClicked);
    // A locked button neither takes the click nor pops.
    EXPECT_DOUBLE_EQ(m->levelButtons.at(THIRD0)->scaleX(), 1);
    stage.seconds(0.5);
    EXPECT_TRUE(launches.empty());
}

TEST_F(LevelSelectTest, TwoClicksWithinThePopLaunchOnceAndASecondLaunchWritesNothing) {
    auto m = show();
    m->levelStatuses.at(PUZZLE0)->allowedAccess = true;
    clickOn(m->levelButtons.at(TUTORIAL0));
    // The second click comes 0.05 s later, while the first button is still popping, and launches
    // nothing.
    stage.seconds(0.05);
    clickOn(m->levelButtons.at(PUZZLE0));
    stage.seconds(0.5);
    EXPECT_EQ(launches, std::vector<std::string>{TUTORIAL0});
    EXPECT_EQ(manager->currentScene, SceneNames::LEVEL);
    // Launching clears the level's newLevel flag and saves the change.
    EXPECT_FALSE(m->levelStatuses.at(TUTORIAL0)->newLevel);
    const auto stored = Storage::stringToObject(storedStatuses(), Value());
    EXPECT_FALSE(stored.get(TUTORIAL0).get("newLevel").asBool());

    manager->popCurrentScene();
    stage.seconds(0.5);
    EXPECT_FALSE(m->haveClicked);
    EXPECT_FALSE(pulses(m->levelButtons.at(TUTORIAL0)));
    // A marker that any write of the statuses would replace.
    Storage::getData("progress")["levelStatuses"] = "untouched";
    clickOn(m->levelButtons.at(TUTORIAL0));
    stage.seconds(0.5);
    EXPECT_EQ(launches.size(), 2u);
    // The flag was already cleared, so the second launch writes nothing.
    EXPECT_EQ(storedStatuses(), "untouched");
}

TEST_F(LevelSelectTest, ALevelThatFailsToLoadShowsWhyAndTheMapStaysUsable) {
    auto m = show();
    // The launcher double returns brokenMessage for this file in place of a level.
    brokenFile = TUTORIAL0;
    clickOn(m->levelButtons.at(TUTORIAL0));
    stage.seconds(0.5);
    EXPECT_EQ(manager->currentScene, SceneNames::LEVELSELECT);
    ASSERT_TRUE(m->popup);
    // The text holds '<', '>', '&' and quotes and is shown as written.
    EXPECT_EQ(m->popup->textField->text(), brokenMessage(TUTORIAL0));
    EXPECT_FALSE(m->haveClicked);
    // A failed launch leaves the flag set and the map ready for another click.
    EXPECT_TRUE(m->levelStatuses.at(TUTORIAL0)->newLevel);

    // The message goes with a click, and the next launch works.
    stage.seconds(0.5);
    stage.click(0, 0);
    EXPECT_FALSE(m->popup);
    brokenFile = "none";
    clickOn(m->levelButtons.at(TUTORIAL0));
    stage.seconds(0.5);
    EXPECT_EQ(manager->currentScene, SceneNames::LEVEL);
}

TEST_F(LevelSelectTest, TheLevelScenesFactoryLaunchesAndABrokenFileShowsItsMessage) {
    // Uses the game's real factory, which looks for the fixture's paths among the game's assets.
    LevelSelect::levelLauncher = &velmora::gui::scenes::Level::create;
    auto m = show();
    // The fixture's level files are not among the game's assets.
    clickOn(m->levelButtons.at(TUTORIAL0));
    stage.seconds(0.5);
    ASSERT_TRUE(m->popup);
    EXPECT_EQ(m->popup->textField->text(), TUTORIAL0 + ": the level file is missing");
    EXPECT_EQ(manager->currentScene, SceneNames::LEVELSELECT);
    EXPECT_FALSE(m->haveClicked);
    EXPECT_TRUE(m->levelStatuses.at(TUTORIAL0)->newLevel);
}

TEST_F(LevelSelectTest, WithoutALevelSceneALaunchSaysSo) {
    LevelSelect::levelLauncher = &LevelSelect::notAvailable;
    auto m = show();
    clickOn(m->levelButtons.at(TUTORIAL0));
    stage.seconds(0.5);
    ASSERT_TRUE(m->popup);
    EXPECT_EQ(m->popup->textField->text(), LevelSelect::LEVELS_NOT_AVAILABLE);
    EXPECT_EQ(manager->currentScene, SceneNames::LEVELSELECT);
}

TEST_F(LevelSelectTest, IconsPulseOnlyOnTheShownIsland) {
    auto m = show();
    EXPECT_TRUE(pulses(m->levelButtons.at(TUTORIAL0)));
    // Only an open level on the shown island pulses; a locked one stays still.
    EXPECT_FALSE(pulses(m->levelButtons.at(SECOND0)));  // locked
    EXPECT_TRUE(m->levelStatuses.at("levels/island2/tutorial_start2.xml")->allowedAccess);
    // Island 2's tutorial is open but is not on the shown island.
    EXPECT_FALSE(pulses(m->levelButtons.at("levels/island2/tutorial_start2.xml")));
    m->goToIsland(2);
    EXPECT_TRUE(pulses(m->levelButtons.at("levels/island2/tutorial_start2.xml")));
    EXPECT_FALSE(pulses(m->levelButtons.at(TUTORIAL0)));
}

TEST_F(LevelSelectTest, ALevelWonTwiceCountsOnceAndIsSavedTwice) {
    auto m = map();
    m->completedLevel(TUTORIAL0);
    EXPECT_EQ(m->levelsCompleted, 1);
    EXPECT_EQ(m->completion->text(), "1/36");
    // The counter is right-aligned 20 in from 600, the right edge of the design area.
    EXPECT_NEAR(m->completion->x(), 600 - m->completion->width() - 20, 1e-6);
    // Locked again by hand, to see whether a second win opens it again.
    m->levelStatuses.at(SECOND0)->allowedAccess = false;
    Storage::getData("progress")["levelStatuses"] = "";
    m->completedLevel(TUTORIAL0);
    EXPECT_EQ(m->levelsCompleted, 1);
    // A repeated win counts no further and opens nothing, yet the statuses are still written.
    EXPECT_FALSE(m->levelStatuses.at(SECOND0)->allowedAccess);
    EXPECT_NE(storedStatuses(), "");
    Storage::getData("progress")["levelStatuses"] = "";
    // A path the map does not hold leaves the record as it was.
    m->completedLevel("levels/unknown.xml");
    EXPECT_EQ(storedStatuses(), "");
}

TEST_F(LevelSelectTest, TheFinalMessageComesOnlyForTheLastNodeOfIslandEight) {
    auto m = map();
    const auto children = m->numChildren();
    m->completedLevel("levels/island7/third.xml");
    m->completedLevel("levels/island8/puzzle.xml");
    // Neither the last level of island 7 nor a puzzle on island 8 brings the message.
    EXPECT_EQ(m->numChildren(), children);
    m->completedLevel("levels/island8/third.xml");
    m->completedLevel("levels/island8/third.xml");
    // Two wins of island 8's third level add two children in all; the last of them is the message.
    ASSERT_EQ(m->numChildren(), children + 2);
    auto message = std::dynamic_pointer_cast<velmora::gui::Popup>(m->getChildAt(children + 1));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->textField->text(), LevelSelect::FINAL_LEVEL_MESSAGE);
    // The message is not held in the popup field, so sceneEnter and goToIsland leave it in place;
    // only its own click removes it.
    EXPECT_FALSE(m->popup);
    m->sceneEnter();
    m->goToIsland(1);
    EXPECT_EQ(m->numChildren(), children + 2);
    message->eventClick(nullptr);
    EXPECT_EQ(m->numChildren(), children + 1);
}

TEST_F(LevelSelectTest, SkippingAWonTutorialOpensNothingAndStillSaves) {
    auto m = map();
    m->completedLevel(TUTORIAL0);
    // Locked again by hand, to see whether skipping a won tutorial opens it.
    m->levelStatuses.at(SECOND0)->allowedAccess = false;
    Storage::getData("progress")["levelStatuses"] = "";
    m->skipLevel(TUTORIAL0);
    EXPECT_FALSE(m->levelStatuses.at(SECOND0)->allowedAccess);
    EXPECT_NE(storedStatuses(), "");
    m->skipLevel("levels/island2/tutorial_start2.xml");
    EXPECT_TRUE(m->levelStatuses.at("levels/island2/second.xml")->allowedAccess);
    // Skipping opens the next level but does not count as a win; the total stays at 1.
    EXPECT_FALSE(m->levelStatuses.at("levels/island2/tutorial_start2.xml")->completed);
    EXPECT_EQ(m->levelsCompleted, 1);
}

TEST_F(LevelSelectTest, IslandSixUnlocksRandomModeOnceAndDropsTheMainMenu) {
    auto m = show();
    ASSERT_TRUE(manager->scenes["MAINMENU"]);
    m->goToIsland(6);
    // Reaching island 6 the first time removes the cached main menu scene.
    EXPECT_FALSE(manager->scenes["MAINMENU"]);
    EXPECT_EQ(Storage::readField("unlocks", "unlocks", Value()), Value::record({{"randomMode", true}}));
    ASSERT_TRUE(m->popup);
    EXPECT_EQ(m->popup->textField->text(), LevelSelect::RANDOM_MODE_MESSAGE);
    EXPECT_NEAR(m->popup->x(), -600 - m->popup->getWidth(), 1e-6);
    stage.seconds(0.5);
    EXPECT_DOUBLE_EQ(m->popup->x(), 0);
    // The scroll to island 6 has not ended after 0.5 s but has after 1 s.
    EXPECT_NE(m->levelsSprite->y(), -900 * 6 - 540);
    stage.seconds(0.5);
    EXPECT_DOUBLE_EQ(m->levelsSprite->y(), -900 * 6 - 540);
    EXPECT_EQ(Storage::readField("progress", "currentSet", Value()), (IslandState{6, 6}.toValue()));

    // With random mode already unlocked and a main menu scene in place, island 7 shows no popup
    // and keeps the menu.
    Storage::getData("unlocks")["unlocks"] = Storage::objectToString(Value::record({{"randomMode", true}}));
    manager->addScene(SceneNames::MAINMENU, std::make_shared<map_test::StandInLevel>(manager.get()));
    m->goToIsland(7);
    EXPECT_FALSE(m->popup);
    EXPECT_TRUE(manager->scenes["MAINMENU"]);
    m->goToIsland(9);
    // 9 and -1 lie outside islands 0 to 8 and change nothing.
    m->goToIsland(-1);
    EXPECT_EQ(m->currentSet, (IslandState{7, 7}));
}

TEST_F(LevelSelectTest, GoingBackKeepsTheFurthestIslandAndTheArrowStopsPulsing) {
    auto m = show();
    m->completedLevel("levels/island2/third.xml");
    m->goToIsland(2);
    m->sceneEnter();
    // Island 2's arrow pulses while island 2 is both shown and furthest.
    EXPECT_TRUE(pulses(m->levelArrows.at(2).button));
    m->goToIsland(4);
    m->goToIsland(2);
    // Going back keeps the furthest island at 4, and the arrow stops pulsing.
    EXPECT_EQ(m->currentSet, (IslandState{2, 4}));
    EXPECT_EQ(m->getMaxIsland(), 4);
    m->sceneEnter();
    EXPECT_FALSE(pulses(m->levelArrows.at(2).button));
}

TEST_F(LevelSelectTest, ArrowsMoveBetweenIslandsWhenTheirLevelIsWon) {
    auto m = show();
    clickOn(m->levelArrows.at(0).button);
    stage.seconds(0.3);
    // Before THIRD0 is won, island 0's arrow does nothing.
    EXPECT_EQ(m->currentSet.island, 0);
    m->completedLevel(THIRD0);
    clickOn(m->levelArrows.at(0).button);
    stage.seconds(0.3);
    EXPECT_EQ(m->currentSet, (IslandState{1, 1}));
    stage.seconds(1);
    // Island 8 has only its back arrow; elsewhere the forward arrow, read
    // later, is the island's registered one.
    // The back arrow stands near the top of the window.
    m->goToIsland(8);
    stage.seconds(1.2);
    clickOn(m->levelArrows.at(8).button);
    stage.seconds(0.3);
    // The back arrow goes to island 7 and keeps 8 as the furthest.
    EXPECT_EQ(m->currentSet, (IslandState{7, 8}));
    platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
    // Sent straight to the arrow without a hit test; island 8's arrow is ignored while island 7 is
    // shown.
    m->levelArrows.at(8).button->dispatchEvent(click);  // not from island 7
    stage.seconds(0.3);
    EXPECT_EQ(m->currentSet, (IslandState{7, 8}));
}

TEST_F(LevelSelectTest, TutorialsAreTheMapsOwnStatuses) {
    auto m = map();
    const auto tutorials = m->getTutorials();
    // The fixture has five tutorials. The map hands out its own status objects, not copies, so the
    // pointers compare equal.
    EXPECT_EQ(tutorials.size(), 5u);
    EXPECT_EQ(tutorials.at(TUTORIAL0), m->levelStatuses.at(TUTORIAL0));
    for (const auto& [file, status] : tutorials) EXPECT_EQ(file.find('\\'), std::string::npos);
}

TEST_F(LevelSelectTest, EscapeAndTheExitIconGoBack) {
    show();
    stage.driver.pressKey(platform::events::KeyboardEvent::ESCAPE);
    stage.seconds(0.5);
    EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
    // A click as the player makes it, near the top of the window: the icon
    // is centred on (550, -400).
    auto m = show();
    const auto centre = m->localToGlobal({550, -400});
    stage.driver.click(centre.x, centre.y);
    stage.seconds(0.5);
    EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
}

// A level button pops before its level opens: a key or click in between is
// meant for the level, and must not send the map back while the level is on
// its way.
TEST_F(LevelSelectTest, EscapeOrTheExitIconDuringAButtonsPopLeaveTheLevelToOpen) {
    // Both ways of leaving are tried while the tutorial's button is still popping.
    for (const bool withEscape : {true, false}) {
        SCOPED_TRACE(withEscape ? "Escape" : "the exit icon");
        auto m = show();
        clickOn(m->levelButtons.at(TUTORIAL0));
        if (withEscape) {
            stage.driver.pressKey(platform::events::KeyboardEvent::ESCAPE);
        } else {
            const auto centre = m->localToGlobal({550, -400});
            stage.driver.click(centre.x, centre.y);
        }
        stage.seconds(0.5);
        EXPECT_EQ(manager->currentScene, SceneNames::LEVEL);
        // The level opens over the map, and the map is still over the main menu.
        EXPECT_EQ(std::vector<SceneNames>(manager->stack.begin(), manager->stack.end()),
                  (std::vector<SceneNames>{SceneNames::LEVEL, SceneNames::LEVELSELECT, SceneNames::MAINMENU}));
        // Popped twice to reach the main menu again, so the next pass starts as this one did.
        manager->popCurrentScene();
        stage.seconds(0.5);
        manager->popCurrentScene();
        stage.seconds(0.5);
    }
}

// Two islands laid out as the first two of the campaign map: island 1's
// back arrow stands where island 0's first tutorial lands.
class IslandScrollTest : public map_test::MapTest {
protected:
    IslandScrollTest() : MapTest("arrow_over_tutorial.xml") {}

    static inline const std::string FIRST_TUTORIAL = "levels/island0/tutorial_first.xml";
};

// A player clicking on and on at the back arrow: the clicks made while the
// map scrolls, and those queued before it stops (taken in the frame after
// its last step), reach nothing that the scroll brings under the pointer.
// Once the map stands still, a click there reaches what is shown.
TEST_F(IslandScrollTest, ClicksDuringTheScrollReachNoIcon) {
    // How often the simulated player clicks.
    struct Cadence {
        std::string name;
        // Frames from one click to the next.
        int apart;
        // Clicking starts with the first click; else once the map scrolls.
        bool fromTheFirstClick;
    };
    // A click every 6 frames is eight clicks in 1.3 s. Clicks closer than
    // the arrow's pop (5 frames) pop it again before the map can move.
    const std::vector<Cadence> cadences{
        {"eight clicks in 1.3 s", 6, true}, {"a click every 8 frames", 8, true}, {"a click every frame", 1, false}};
    manager->setCurrentScene(SceneNames::LEVELSELECT);
    stage.seconds(0.5);
    auto m = map();
    for (const Cadence& cadence : cadences) {
        SCOPED_TRACE(cadence.name);
        launches.clear();
        m->goToIsland(1);
        stage.seconds(1.5);
        ASSERT_EQ(m->currentSet.island, 1);
        // Where island 1's back arrow stands; once the map has scrolled to island 0, the first
        // tutorial is there.
        const auto arrow = m->localToGlobal({-250, -120});

        stage.driver.click(arrow.x, arrow.y);
        bool scrolled = false;
        bool ended = false;
        int scrollFrames = 0;
        // At most 120 frames of 1/30 s, 4 s in all. ended uses scrolled from the frames before, so
        // it turns true on the first frame the map stands still after having moved.
        for (int frame = 1; frame <= 120 && !ended; ++frame) {
            stage.seconds(1.0 / 30);
            ended = scrolled && !m->isScrolling();
            if (m->isScrolling()) ++scrollFrames;
            scrolled = scrolled || m->isScrolling();
            const int counted = cadence.fromTheFirstClick ? frame : scrollFrames;
            // At 6 apart counted from the first click, clicks fall on frames 6, 12, 18 and so on.
            // At 1 apart counted from the scroll, there is a click on every frame once the map
            // moves.
            const bool due = (cadence.fromTheFirstClick || scrolled) && counted % cadence.apart == 0;
            // The scroll took its last step in this frame: a click made now
            // is taken with the next frame's input.
            if (due || ended) stage.driver.click(arrow.x, arrow.y);
        }
        ASSERT_TRUE(scrolled) << "the map never scrolled";
        ASSERT_TRUE(ended) << "the map never stopped";
        stage.seconds(0.5);
        // The first click took the map back to island 0, and no other click reached anything.
        EXPECT_EQ(m->currentSet.island, 0);
        EXPECT_TRUE(launches.empty()) << "a click during the scroll launched " << launches.front();
        EXPECT_FALSE(m->haveClicked);
        EXPECT_EQ(manager->currentScene, SceneNames::LEVELSELECT);

        // What the scroll left under the pointer is the first tutorial, and
        // it takes a click now.
        stage.driver.click(arrow.x, arrow.y);
        stage.seconds(0.5);
        EXPECT_EQ(launches, std::vector<std::string>{FIRST_TUTORIAL});
        manager->popCurrentScene();
        stage.seconds(0.5);
        ASSERT_EQ(manager->currentScene, SceneNames::LEVELSELECT);
    }
}

// Writes three pictures of the map for a person to look at; nothing here is checked.
TEST_F(LevelSelectTest, Screenshots) {
    auto m = show();
    m->completedLevel(TUTORIAL0);
    m->sceneEnter();
    stage.seconds(0.2);
    const auto dir = std::filesystem::path("levelselect_shots");
    test_pictures::write(stage.driver, (dir / "island0.png").string());

    m->completedLevel(SECOND0);
    m->completedLevel(THIRD0);
    m->goToIsland(1);
    stage.seconds(0.5);
    test_pictures::write(stage.driver, (dir / "halfway.png").string());

    m->goToIsland(8);
    stage.seconds(1.2);
    m->completedLevel("levels/island8/third.xml");
    stage.seconds(0.6);
    test_pictures::write(stage.driver, (dir / "island8.png").string());
    std::cout << "screenshots: " << (test_pictures::folder() / dir).string() << "\n";
}
