#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Pictures.hpp"
#include "gui/GameTestSupport.hpp"
#include "gui/levelselect/MapTestSupport.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gl/levels/LevelSet.hpp"
#include "velmora/gl/levels/Progress.hpp"
#include "velmora/gl/levels/Unlock.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"
#include "velmora/gui/scenes/TutorialSelect.hpp"

using platform::display::Sprite;
using platform::display::TextField;
using platform::events::KeyboardEvent;
using velmora::gui::Popup;
using velmora::gui::Resources;
using velmora::gui::Scene;
using velmora::gui::SceneManager;
using velmora::gui::SceneNames;
using velmora::gui::scenes::LevelSelect;
using velmora::gui::scenes::TutorialSelect;

namespace {

const std::string FUNDAMENTAL1 = "levels/intro/tutorial_fundamental-1.xml";
const std::string FUNDAMENTAL2 = "levels/intro/tutorial_fundamental-2.xml";
const std::string CAPACITY = "levels/cap_cure/tutorial_capacity.xml";
const std::string CURE = "levels/cap_cure/tutorial_cure.xml";
const std::string VAMP = "levels/diagnostics_vampires/tutorial_vamp.xml";
const std::string WAITING = "levels/wait_para/tutorial_waiting.xml";

// The main menu stands at the bottom of the scene stack and the tutorial
// list is shown over it.
class TutorialSelectTest : public map_test::MapTest {
protected:
    TutorialSelectTest() : MapTest("tutorials.xml") {}

    std::shared_ptr<TutorialSelect> show() {
        manager->setCurrentScene(SceneNames::TUTORIALS);
        stage.seconds(0.5);
        return std::dynamic_pointer_cast<TutorialSelect>(manager->getScene(SceneNames::TUTORIALS));
    }
    void back() {
        manager->popCurrentScene();
        stage.seconds(0.5);
    }
    void clickRow(const std::shared_ptr<TutorialSelect>& list, const std::string& file) {
        const auto p = list->tutorialButtons.at(file)->localToGlobal({0, 0});
        stage.driver.click(p.x, p.y);
    }

    static std::shared_ptr<const platform::svg::SvgDocument> artOf(const Sprite& row) {
        const auto icon = std::dynamic_pointer_cast<Sprite>(row.getChildAt(0));
        if (!icon || icon->graphics().items().empty()) return nullptr;
        const auto* svg = std::get_if<platform::display::GraphicsSvg>(&icon->graphics().items().front());
        return svg ? svg->document : nullptr;
    }
    static std::shared_ptr<TextField> labelOf(const Sprite& row) {
        return std::dynamic_pointer_cast<TextField>(row.getChildAt(1));
    }
    // Locked rows show the locked art and the hint, faded.
    static void expectLocked(const std::shared_ptr<TutorialSelect>& list, const std::string& file) {
        const auto& row = *list->tutorialButtons.at(file);
        EXPECT_EQ(artOf(row), Resources::getLevelIcon(true, true, false)) << file;
        EXPECT_EQ(labelOf(row)->text(), TutorialSelect::LOCKED_TEXT) << file;
        EXPECT_DOUBLE_EQ(labelOf(row)->alpha(), 0.3) << file;
    }
    static void expectOpen(const std::shared_ptr<TutorialSelect>& list, const std::string& file,
                           const std::string& name, bool done) {
        const auto& row = *list->tutorialButtons.at(file);
        EXPECT_EQ(artOf(row), Resources::getLevelIcon(true, false, done)) << file;
        EXPECT_EQ(labelOf(row)->text(), name) << file;
        EXPECT_DOUBLE_EQ(labelOf(row)->alpha(), 1) << file;
    }
};

}  // namespace

TEST_F(TutorialSelectTest, EightRowsInOneColumn) {
    auto list = show();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tutorialButtons.size(), 8u);
    std::vector<double> ys;
    for (const auto& [file, row] : list->tutorialButtons) {
        EXPECT_DOUBLE_EQ(row->x(), -300) << file;
        EXPECT_EQ(row->parent(), list->panel.get());
        ASSERT_EQ(row->numChildren(), 2);
        EXPECT_DOUBLE_EQ(row->getChildAt(0)->width(), 70);
        EXPECT_DOUBLE_EQ(row->getChildAt(0)->height(), 70);
        EXPECT_DOUBLE_EQ(labelOf(*row)->x(), 70);
        ys.push_back(row->y());
    }
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<double>{-225, -150, -75, 0, 75, 150, 225, 300}));
    EXPECT_DOUBLE_EQ(list->tutorialButtons.at(FUNDAMENTAL1)->y(), -225);
    EXPECT_DOUBLE_EQ(list->tutorialButtons.at(FUNDAMENTAL2)->y(), -150);
    // The exit icon is centred on (550, -400).
    EXPECT_NEAR(list->exitIcon->x() + list->exitIcon->width() / 2, 550, 1e-6);
    EXPECT_NEAR(list->exitIcon->y() + list->exitIcon->height() / 2, -400, 1e-6);
}

TEST_F(TutorialSelectTest, RowsLockByStatusAndByIsland) {
    auto list = show();
    // The first node of every island starts open: the intro opens at once,
    // the other folders wait for their islands.
    expectOpen(list, FUNDAMENTAL1, "Fundamentals", false);
    expectLocked(list, FUNDAMENTAL2);
    EXPECT_TRUE(map()->levelStatuses.at(CAPACITY)->allowedAccess);
    expectLocked(list, CAPACITY);
    expectLocked(list, VAMP);
    expectLocked(list, WAITING);

    // Open in the map but island 1 not reached: the click does nothing.
    clickRow(list, CAPACITY);
    stage.seconds(0.5);
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(manager->currentScene, SceneNames::TUTORIALS);
    // Locked by its status alone.
    clickRow(list, FUNDAMENTAL2);
    stage.seconds(0.5);
    EXPECT_TRUE(launches.empty());

    back();
    map()->goToIsland(1);
    list = show();
    expectOpen(list, CAPACITY, "Capacity", false);
    expectLocked(list, CURE);  // island reached, file not opened yet
    clickRow(list, CAPACITY);
    stage.seconds(0.5);
    EXPECT_EQ(launches, std::vector<std::string>{CAPACITY});
    EXPECT_EQ(manager->currentScene, SceneNames::LEVEL);
}

TEST_F(TutorialSelectTest, AWinShowsTheDoneArtAndASkipTheNormalArt) {
    auto list = show();
    clickRow(list, FUNDAMENTAL1);
    stage.seconds(0.5);
    ASSERT_EQ(manager->currentScene, SceneNames::LEVEL);
    map()->completedLevel(FUNDAMENTAL1);
    back();
    EXPECT_EQ(manager->currentScene, SceneNames::TUTORIALS);
    // Coming back redraws every row.
    expectOpen(list, FUNDAMENTAL1, "Fundamentals", true);
    expectOpen(list, FUNDAMENTAL2, "Hallways", false);

    clickRow(list, FUNDAMENTAL2);
    stage.seconds(0.5);
    map()->skipLevel(FUNDAMENTAL2);
    back();
    expectOpen(list, FUNDAMENTAL2, "Hallways", false);
    EXPECT_TRUE(map()->levelStatuses.at("levels/island0/level.xml")->allowedAccess);
    EXPECT_EQ(launches, (std::vector<std::string>{FUNDAMENTAL1, FUNDAMENTAL2}));
}

// The map shows a level as new (its icon pulses) until it has been played:
// a tutorial started and won from the list is no more new than one started
// from the map, and the record says so.
TEST_F(TutorialSelectTest, ATutorialPlayedFromTheListIsNoLongerNewOnTheMap) {
    using velmora::external::Storage;
    using velmora::gl::levels::Unlock;
    auto list = show();
    ASSERT_TRUE(map()->levelStatuses.at(FUNDAMENTAL1)->newLevel);
    clickRow(list, FUNDAMENTAL1);
    stage.seconds(0.5);
    ASSERT_EQ(manager->currentScene, SceneNames::LEVEL);
    map()->completedLevel(FUNDAMENTAL1);
    back();
    const auto& status = *map()->levelStatuses.at(FUNDAMENTAL1);
    EXPECT_FALSE(status.newLevel);
    EXPECT_FALSE(Unlock::levelIcon(status, map()->currentSet).pulse);
    const auto stored =
        Storage::stringToObject(Storage::getData("progress").get("levelStatuses").asText(), platform::storage::Value());
    EXPECT_FALSE(stored.get(FUNDAMENTAL1).get("newLevel").asBool());

    // A record written before: won, yet still marked new. The next win
    // mends it.
    map()->levelStatuses.at(FUNDAMENTAL1)->newLevel = true;
    map()->completedLevel(FUNDAMENTAL1);
    EXPECT_FALSE(map()->levelStatuses.at(FUNDAMENTAL1)->newLevel);
}

TEST_F(TutorialSelectTest, ADoubleClickLaunchesOnce) {
    auto list = show();
    clickRow(list, FUNDAMENTAL1);
    clickRow(list, FUNDAMENTAL1);
    stage.seconds(0.1);
    clickRow(list, FUNDAMENTAL1);
    stage.seconds(0.5);
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_EQ(manager->currentScene, SceneNames::LEVEL);
    // The next showing takes clicks again.
    back();
    clickRow(list, FUNDAMENTAL1);
    stage.seconds(0.5);
    EXPECT_EQ(launches.size(), 2u);
}

TEST_F(TutorialSelectTest, ABrokenLevelFileGivesItsPopupAndTheListStaysUsable) {
    brokenFile = FUNDAMENTAL1;
    auto list = show();
    clickRow(list, FUNDAMENTAL1);
    stage.seconds(0.5);
    EXPECT_EQ(manager->currentScene, SceneNames::TUTORIALS);
    EXPECT_FALSE(manager->scenes["LEVEL"]);
    ASSERT_TRUE(list->popup);
    EXPECT_EQ(list->popup->parent(), list.get());
    EXPECT_EQ(list->getChildIndex(list->popupCover.get()), list->getChildIndex(list->popup.get()) - 1);
    EXPECT_EQ(list->popup->textField->text(), brokenMessage(FUNDAMENTAL1));
    EXPECT_FALSE(list->haveClicked);

    // The popup goes with a click on it, and the row can be tried again.
    const auto p = list->popup->localToGlobal({0, 0});
    stage.driver.click(p.x, p.y);
    EXPECT_FALSE(list->popup);
    EXPECT_FALSE(list->popupCover);
    EXPECT_EQ(list->numChildren(), 2);
    brokenFile = "none";
    clickRow(list, FUNDAMENTAL1);
    stage.seconds(0.5);
    EXPECT_EQ(manager->currentScene, SceneNames::LEVEL);
    EXPECT_EQ(launches.size(), 2u);

    // A launcher that throws is one more broken file.
    back();
    LevelSelect::levelLauncher = [this](SceneManager*, const std::string& file,
                                        LevelSelect*) -> LevelSelect::LaunchResult {
        launches.push_back(file);
        throw std::runtime_error(file + ": line 3: unexpected type move");
    };
    clickRow(list, FUNDAMENTAL1);
    stage.seconds(0.5);
    ASSERT_TRUE(list->popup);
    EXPECT_EQ(list->popup->textField->text(), "levels/intro/tutorial_fundamental-1.xml: line 3: unexpected type move");
    EXPECT_EQ(manager->currentScene, SceneNames::TUTORIALS);
    // A click on the dark cover beside the message takes both away too,
    // and reaches no row under it: the capacity tutorial, open, stays put.
    map()->goToIsland(1);
    list->sceneEnter();
    clickRow(list, FUNDAMENTAL1);
    ASSERT_TRUE(list->popup);
    const auto before = launches.size();
    clickRow(list, CAPACITY);
    EXPECT_FALSE(list->popup);
    EXPECT_EQ(list->numChildren(), 2);
    EXPECT_EQ(launches.size(), before);
}

TEST_F(TutorialSelectTest, EscapeAndTheExitIconGoBack) {
    manager->setCurrentScene(SceneNames::TUTORIALS);
    stage.seconds(0.5);
    stage.driver.pressKey(KeyboardEvent::ESCAPE);
    stage.seconds(0.5);
    EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);

    // The exit icon is centred on (550, -400), near the top of the window.
    auto list = show();
    const auto centre = list->localToGlobal({550, -400});
    stage.driver.click(centre.x, centre.y);
    stage.seconds(0.5);
    EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
}

TEST_F(TutorialSelectTest, AMessageLeftOpenGoesWithTheList) {
    brokenFile = FUNDAMENTAL1;
    auto list = show();
    clickRow(list, FUNDAMENTAL1);
    stage.seconds(0.5);
    ASSERT_EQ(list->popup->parent(), list.get());
    stage.driver.pressKey(KeyboardEvent::ESCAPE);
    EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
    EXPECT_EQ(list->popup ? list->popup->parent() : nullptr, nullptr);
    EXPECT_EQ(list->numChildren(), 2);
}

TEST_F(TutorialSelectTest, APathOutsideThePatternTakesTheTopPlaceWithAWarning) {
    text =
        "<levelset><levels>"
        "<tutorial file=\"levels/intro/tutorial_fundamental-1.xml\" name=\"A\"/>"
        "<tutorial file=\"levels/tutorial_loose.xml\" name=\"Loose\"/>"
        "<tutorial file=\"levels/cap_cure/tutorial_extra.xml\" name=\"Extra\"/>"
        "</levels><puzzles/><structure>"
        "<node x=\"0\" y=\"0\"/><node x=\"100\" y=\"0\"/><node x=\"200\" y=\"0\"/>"
        "</structure></levelset>";
    game_test::TraceRecorder traces;
    auto list = show();
    EXPECT_TRUE(traces.contains("Warning, no match"));
    EXPECT_DOUBLE_EQ(list->tutorialButtons.at("levels/tutorial_loose.xml")->y(), -225);
    EXPECT_DOUBLE_EQ(list->tutorialButtons.at("levels/cap_cure/tutorial_extra.xml")->y(), 0);
    // Opened on island 0, the loose tutorial needs no island.
    map()->completedLevel("levels/intro/tutorial_fundamental-1.xml");
    back();
    list = show();
    expectOpen(list, "levels/tutorial_loose.xml", "Loose", false);
    clickRow(list, "levels/tutorial_loose.xml");
    stage.seconds(0.5);
    EXPECT_EQ(launches, std::vector<std::string>{"levels/tutorial_loose.xml"});
}

TEST_F(TutorialSelectTest, AProgressResetIsReadFromTheNewMap) {
    auto list = show();
    map()->completedLevel(FUNDAMENTAL1);
    back();
    list = show();
    expectOpen(list, FUNDAMENTAL1, "Fundamentals", true);
    back();
    // What the reset does: the stored progress goes and the map is built anew.
    auto& data = velmora::external::Storage::getData("progress");
    for (const char* field : {"dataHash", "currentSet", "levelStatuses"}) data[field] = nullptr;
    velmora::external::Storage::flushData("progress");
    manager->addScene(SceneNames::LEVELSELECT, nullptr);
    list = show();
    expectOpen(list, FUNDAMENTAL1, "Fundamentals", false);
    expectLocked(list, FUNDAMENTAL2);
}

// A record of this very level set keeps its statuses, names included, but a
// stored name that cannot be a label is never shown: the row shows the level
// set's own name, and the record still holds what it held.
TEST_F(TutorialSelectTest, AStoredNameThatCannotBeALabelShowsTheLevelSetsName) {
    using velmora::external::Storage;
    using velmora::gl::levels::LevelSet;
    using velmora::gl::levels::Progress;
    const std::string breaks(3000, '\n');
    const std::string tooLong(LevelSet::MAX_NAME_LENGTH + 1, 'W');
    auto statuses = velmora::gl::levels::statusesToValue(LevelSet::read(text).freshStatuses());
    statuses[FUNDAMENTAL1].set("name", breaks);
    statuses[CAPACITY].set("name", tooLong);
    statuses[CAPACITY].set("allowedAccess", true);
    statuses[FUNDAMENTAL2].set("name", "Stored name");
    statuses[FUNDAMENTAL2].set("allowedAccess", true);
    auto& data = Storage::getData("progress");
    data["dataHash"] = Progress::digest(text);
    data["currentSet"] = Storage::objectToString(platform::storage::Value::record({{"island", 1}, {"maxIsland", 1}}));
    data["levelStatuses"] = Storage::objectToString(statuses);
    Storage::flushData("progress");

    auto list = show();
    expectOpen(list, FUNDAMENTAL1, "Fundamentals", false);
    expectOpen(list, CAPACITY, "Capacity", false);
    // A stored name that fits is the record's to keep, and shown.
    expectOpen(list, FUNDAMENTAL2, "Stored name", false);
    EXPECT_EQ(map()->levelStatuses.at(FUNDAMENTAL1)->name, breaks);
    const auto stored =
        Storage::stringToObject(Storage::getData("progress").get("levelStatuses").asText(), platform::storage::Value());
    EXPECT_EQ(stored.get(FUNDAMENTAL1).get("name").asText(), breaks);
    EXPECT_EQ(stored.get(CAPACITY).get("name").asText(), tooLong);
    // The row stays one line high, inside the panel.
    const auto label = labelOf(*list->tutorialButtons.at(FUNDAMENTAL1));
    EXPECT_LT(label->height(), 100);
}

// A name within the cap whose layout is wider than its room is drawn
// smaller, where it stands: its map label inside the screen with its
// bubble, its row of the list inside the row's reach and the panel. A name
// that fits is drawn at its own size.
TEST_F(TutorialSelectTest, ALongNameIsDrawnSmallerInsideItsLabelAndItsRow) {
    const std::string ws(velmora::gl::levels::LevelSet::MAX_NAME_LENGTH, 'W');
    std::string cjk;
    for (int i = 0; i < velmora::gl::levels::LevelSet::MAX_NAME_LENGTH; ++i) cjk += "\xE7\x97\x85";
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"name=\"Fundamentals\"", "name=\"" + ws + "\""},
                                   {"name=\"Hallways\"", "name=\"" + cjk + "\""}}) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    auto list = show();
    ASSERT_TRUE(list);
    std::map<std::string, std::shared_ptr<TextField>> labels;
    for (int i = 0; i < map()->levelsSprite->numChildren(); ++i) {
        if (auto label = std::dynamic_pointer_cast<TextField>(map()->levelsSprite->getChildAt(i))) {
            labels[label->text()] = label;
        }
    }
    for (const auto& name : {ws, cjk, std::string("Capacity")}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(labels.count(name));
        const auto& label = *labels.at(name);
        // The bubble stands 5 units around the text, inside the 1200-unit
        // screen, whose middle is the map's x = 0.
        EXPECT_GE(label.x() - 5, -600 - 1e-6);
        EXPECT_LE(label.x() + label.width() + 5, 600 + 1e-6);
        EXPECT_EQ(label.format() == label.defaultTextFormat(), name == "Capacity");
    }
    map()->completedLevel(FUNDAMENTAL1);
    back();
    list = show();
    for (const auto& [file, name] : {std::pair<std::string, std::string>{FUNDAMENTAL1, ws}, {FUNDAMENTAL2, cjk}}) {
        SCOPED_TRACE(name);
        expectOpen(list, file, name, file == FUNDAMENTAL1);
        const auto& row = *list->tutorialButtons.at(file);
        const auto label = labelOf(row);
        // The row takes the pointer from its icon's left edge 640 units on.
        EXPECT_LE(label->x() + label->width(), 640 - 35 + 1e-6);
        EXPECT_LE(row.x() + label->x() + label->width(), TutorialSelect::WIDTH / 2);
        EXPECT_NE(label->format(), label->defaultTextFormat());
    }
}

TEST_F(TutorialSelectTest, Screenshots) {
    auto list = show();
    map()->completedLevel(FUNDAMENTAL1);
    map()->goToIsland(1);
    back();
    list = show();
    const auto dir = std::filesystem::path("tutorial_shots");
    test_pictures::write(stage.driver, (dir / "list.png").string());

    brokenFile = CAPACITY;
    clickRow(list, CAPACITY);
    stage.seconds(0.5);
    ASSERT_TRUE(list->popup);
    test_pictures::write(stage.driver, (dir / "broken_level.png").string());
    std::cout << "screenshots: " << (test_pictures::folder() / dir).string() << "\n";
}
