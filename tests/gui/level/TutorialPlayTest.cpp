// Tutorials played through the pointer, as the player plays them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gui/level/LevelTestSupport.hpp"
#include "sim/Sim.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/Menu.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/scenes/LevelSelect.hpp"
#include "velmora/gui/scenes/OptionsMenu.hpp"

namespace {

using level_test::LevelStage;
using platform::geom::Point;
using velmora::gui::Confirmation;
using velmora::gui::InfoCard;
using velmora::gui::SceneNames;
using velmora::gui::scenes::Level;

// Every test here plays this tour file; the replay test hands the same file to the tool.
const std::string TOUR = "levels/tut/tutorial_tour.xml";

class TutorialPlayTest : public testing::Test {
protected:
    // Text of the tutorial panel's current message.
    std::string panelText() const { return level->tutorialPopup->textField->text(); }
    // Dismiss hint under the panel text; it is empty for a message that waits for an action
    // instead of a click.
    std::string hint() const { return level->tutorialPopup->dismissText->text(); }
    void clickPanel() {
        // Clicks at the popup's own x and y, then gives it a tenth of a second to change message.
        stage.click(level->tutorialPopup->x(), level->tutorialPopup->y());
        stage.seconds(0.1);
    }
    // A card is dismissed by a click on it.
    void clickCard() {
        // A fatal failure here returns only from this helper, not from the test that called it.
        ASSERT_TRUE(std::dynamic_pointer_cast<InfoCard>(level->modalObject));
        stage.click(0, 0);
        stage.seconds(0.5);
        EXPECT_FALSE(level->modalObject);
    }
    Point cell(int x, int y) const {
        // Cell (2, 2) sits at the hospital's origin and each cell is 175 pixels wide, so cell(4,
        // 1) is 350 pixels right of and 175 pixels above that origin.
        return Point(level->hospital->x() + (x - 2) * 175.0, level->hospital->y() + (y - 2) * 175.0);
    }
    Point patient(int position) const {
        // A queue slot with no patient records a failure and yields (0, 0), so later clicks land
        // harmlessly at the corner.
        auto view = level->queuePatientAt(position);
        EXPECT_TRUE(view) << "no patient at " << position;
        if (!view) return Point(0, 0);
        auto queue = level->hospital->getGuiPatientQueue();
        // The queue view and the patient view are offsets inside their parents, so all three
        // offsets are summed to get a stage point.
        return Point(level->hospital->x() + queue->x() + view->x(), level->hospital->y() + queue->y() + view->y());
    }
    Point centre(const platform::display::DisplayObject& view) const {
        const auto r = view.getRect(level.get());
        return Point(r.x + r.width / 2, r.y + r.height / 2);
    }
    // The pause after the press, the stop at the midpoint and the pause before the release give
    // the scene frames to see a press, then movement, then a drop at the target.
    void drag(Point from, Point to) {
        stage.press(from.x, from.y);
        stage.frames(2);
        stage.move((from.x + to.x) / 2, (from.y + to.y) / 2);
        stage.move(to.x, to.y);
        stage.frames(2);
        stage.release(to.x, to.y);
    }
    int turn() const { return level->hospital->getObject()->getTurnNumber(); }
    // The phases of one turn and the tutorial's refresh after them.
    void playPhases() { stage.seconds(3); }
    // The tour without its messages and forced actions, its lobby card closed.
    void launchUnscripted(velmora::gui::scenes::LevelSelect* map = nullptr) {
        // A map may be passed so the report tests can watch what the level tells it; the default
        // is null.
        level = stage.launch(TOUR, map);
        ASSERT_TRUE(level);
        level->tutorialMessages.clear();
        level->forcedActions.clear();
        stage.closeCard(*level);
    }
    void clickSkip() {
        auto skipButton = level->getSkipButton();
        ASSERT_TRUE(skipButton);
        stage.click(skipButton->x(), skipButton->y());
    }

    LevelStage stage;
    std::shared_ptr<Level> level;
};

TEST_F(TutorialPlayTest, TheTourIsPlayedToItsEndByThePointer) {
    level = stage.launch(TOUR);
    ASSERT_TRUE(level);
    // The lobby card shown at launch has to be closed before the first tutorial message can be
    // clicked.
    clickCard();
    stage.seconds(0.5);

    // Turn 0: a spotlight on the queue, a room and a patient to click, then a
    // forced build with the hand lit.
    EXPECT_EQ(panelText(), "Patients wait in the queue.");
    EXPECT_EQ(hint(), "Click this message to continue");
    clickPanel();
    EXPECT_EQ(panelText(), "Click the red ward to see what it does.");
    EXPECT_EQ(hint(), "");
    // This message has no hint, so a click on the panel leaves currentMsg at 1; only clicking the
    // ward moves it on.
    clickPanel();
    EXPECT_EQ(level->currentMsg, 1);
    // Cell (3, 2) holds the red ward; clicking it opens the ward's card, which is closed next.
    stage.click(cell(3, 2).x, cell(3, 2).y);
    stage.seconds(0.5);
    clickCard();
    EXPECT_EQ(panelText(), "Now click the patient at the front.");
    const auto front = patient(0);
    stage.click(front.x, front.y);
    stage.seconds(0.5);
    clickCard();
    EXPECT_EQ(panelText(), "Build this ward above the lobby.");
    // Only hand room 1 moves, and only onto cell (4, 1).
    drag(centre(*level->tableau->getChildAt(1)), cell(4, 1));
    stage.seconds(0.5);
    EXPECT_EQ(turn(), 0);
    drag(centre(*level->tableau->getChildAt(2)), cell(3, 3));
    stage.seconds(0.5);
    EXPECT_EQ(turn(), 0);
    drag(centre(*level->tableau->getChildAt(2)), cell(4, 1));
    // The accepted build spends the action at once, and the panel stays empty while that turn's
    // phases run.
    EXPECT_EQ(turn(), 1);
    EXPECT_EQ(panelText(), "");
    playPhases();

    // Turn 1: a forced hallway.
    EXPECT_EQ(panelText(), "Build a hallway above the red ward.");
    const Point hallwayIcon = centre(*level->buildHallwaySprite);
    // 87.5 is half a cell, so this target is the edge below the ward, which the forced action
    // refuses.
    drag(hallwayIcon, Point(cell(3, 2).x, cell(3, 2).y + 87.5));
    EXPECT_EQ(turn(), 1);
    // The edge above the ward is accepted and becomes hallway [3][2] among the horizontal edges,
    // the same edge the replay script names as "hallway h 3 2".
    drag(centre(*level->buildHallwaySprite), Point(cell(3, 2).x, cell(3, 2).y - 87.5));
    EXPECT_EQ(turn(), 2);
    EXPECT_TRUE(level->hospital->getObject()->getHorizontalEdges()[3][2].isHallway);
    playPhases();

    // Turn 2: cure the second patient of the queue.
    EXPECT_EQ(panelText(), "Cure the second patient in the queue.");
    ASSERT_TRUE(level->queuePatientAt(1));
    // Curing the front patient is refused; only the second patient, index 1, is accepted.
    drag(centre(*level->cureActionSprite), patient(0));
    EXPECT_EQ(turn(), 2);
    drag(centre(*level->cureActionSprite), patient(1));
    EXPECT_EQ(turn(), 3);
    playPhases();

    // Turn 3: only the draw button.
    EXPECT_EQ(panelText(), "Draw a new hand.");
    // The same button point is clicked again on turn 4.
    const auto drawAt = centre(*level->drawButton);
    stage.click(drawAt.x, drawAt.y);
    EXPECT_EQ(turn(), 4);
    playPhases();

    // Turn 4 wins whatever is done; the two final messages come before the
    // lobby card.
    EXPECT_EQ(panelText(), "Do anything you like: this turn wins.");
    // On the winning turn any action ends the game; the draw takes the turn number to 5.
    stage.click(drawAt.x, drawAt.y);
    EXPECT_EQ(turn(), 5);
    playPhases();
    EXPECT_TRUE(level->hospital->getObject()->getEndCondition().gameWon());
    EXPECT_EQ(stage.reports("win"), 1);
    // No card is open yet: the final messages show first, each with a click hint.
    EXPECT_FALSE(level->modalObject);
    EXPECT_EQ(panelText(), "You won!");
    EXPECT_EQ(hint(), "Click this message to continue");
    clickPanel();
    EXPECT_EQ(panelText(), "That is the end of the tour.");
    EXPECT_EQ(hint(), "Click this message to continue");
    // Dismissing the last final message brings up the lobby card, whose one button leaves the
    // level scene.
    clickPanel();
    stage.seconds(0.5);
    auto card = std::dynamic_pointer_cast<InfoCard>(level->modalObject);
    ASSERT_TRUE(card);
    ASSERT_EQ(card->buttons.size(), 1u);
    const auto cont = card->buttons[0]->getRect(level.get());
    stage.click(cont.x + cont.width / 2, cont.y + cont.height / 2);
    stage.seconds(1);
    EXPECT_NE(stage.manager->currentScene, SceneNames::LEVEL);
}

TEST_F(TutorialPlayTest, TheForcedWinEndsTheGameAtTheFirstPhaseStep) {
    // Straight to turn 4 through the model, as a replay would.
    ASSERT_NO_FATAL_FAILURE(launchUnscripted());
    auto& model = *level->hospital->getObject();
    // Four passes with phases between them reach turn 4 without any tutorial input.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(model.passAction());
        playPhases();
    }
    EXPECT_FALSE(model.getEndCondition().gameOver());
    // Asking about the turn marks nothing.
    level->getForcedAction(4);
    level->setTutorialMessage();
    EXPECT_FALSE(model.getEndCondition().getForceWin());
    // Passing turn 4's action sets force win at once, yet the phase stays ACTION until one phase
    // period has run.
    ASSERT_TRUE(model.passAction());
    EXPECT_TRUE(model.getEndCondition().getForceWin());
    EXPECT_EQ(model.getPhase(), velmora::gl::Phases::ACTION);
    // 0.05 seconds over one phase period is enough for the game to reach GAMEOVER, with no further
    // phases played.
    stage.seconds(level->getEffectivePhasePeriod() + 0.05);
    EXPECT_EQ(model.getPhase(), velmora::gl::Phases::GAMEOVER);
    EXPECT_TRUE(model.getEndCondition().gameWon());
    EXPECT_EQ(stage.reports("win"), 1);
}

TEST_F(TutorialPlayTest, TheToolEndsTheSameFileWonAtTheSameStep) {
    std::ostringstream script;
    script << "build 0 4 1\nhallway h 3 2\ncure 1\ndraw\ndraw\n";
    // The five commands match the pointer play above: build, hallway, cure, draw, draw.
    const std::string scriptPath = testing::TempDir() + "tour_script.txt";
    {
        std::ofstream out(scriptPath);
        out << script.str();
    }
    std::ostringstream out, err;
    // A nonzero exit fails the test and prints the tool's error stream.
    ASSERT_EQ(sim::run({"replay", "--level", test_data::dataPath(TOUR), "--seed", "TOURSEED", "--script", scriptPath},
                       out, err),
              0)
        << err.str();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 2u);
    // The fifth action is followed by no phase: the game is over at once.
    EXPECT_NE(lines[lines.size() - 2].find("\"step\":\"draw\""), std::string::npos) << out.str();
    EXPECT_NE(lines.back().find("\"step\":\"end\""), std::string::npos);
    EXPECT_NE(lines.back().find("\"won\":true"), std::string::npos);
    EXPECT_NE(lines.back().find("\"turn\":5"), std::string::npos);
}

TEST_F(TutorialPlayTest, TheNextTurnsMessageShowsAfterAVisitToTheOptions) {
    level = stage.launch(TOUR);
    ASSERT_TRUE(level);
    // Only turn 1 has a message, so it can appear only after the draw below has ended turn 0.
    level->tutorialMessages = {{1, {level_test::message("Turn one.")}}};
    level->forcedActions.clear();
    stage.closeCard(*level);
    ASSERT_TRUE(level->drawRooms());
    // Into the options from the pause menu before the phases are done.
    level->menu->show();
    stage.manager->setCurrentScene(SceneNames::OPTIONS);
    stage.seconds(5);
    stage.manager->popCurrentScene();
    stage.seconds(3);
    level->menu->hide();
    stage.seconds(0.5);
    EXPECT_EQ(stage.manager->currentScene, SceneNames::LEVEL);
    EXPECT_EQ(panelText(), "Turn one.");
}

TEST_F(TutorialPlayTest, TheEndWithoutFinalMessagesOpensTheLobbyCardAtOnce) {
    level = stage.launch(TOUR);
    ASSERT_TRUE(level);
    level->tutorialMessages.clear();
    level->forcedActions.clear();
    // With no messages and forcedTurnToWin at 0, the draw wins and nothing comes before the lobby
    // card.
    level->forcedTurnToWin = 0;
    stage.closeCard(*level);
    ASSERT_TRUE(level->drawRooms());
    playPhases();
    auto card = std::dynamic_pointer_cast<InfoCard>(level->modalObject);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->buttons.size(), 1u);
}

TEST_F(TutorialPlayTest, SkippingAfterAnActionAsksToQuitAndCancelKeepsTheLevel) {
    ASSERT_NO_FATAL_FAILURE(launchUnscripted());
    // One action taken first, so the skip needs confirmation instead of quitting at once.
    ASSERT_TRUE(level->drawRooms());
    playPhases();
    ASSERT_NO_FATAL_FAILURE(clickSkip());
    auto confirmation = std::dynamic_pointer_cast<Confirmation>(level->modalObject);
    ASSERT_TRUE(confirmation);
    platform::events::MouseEvent click("click");
    // The click goes straight to the Cancel button instead of through the stage pointer.
    confirmation->cancelButton->dispatchEvent(click);
    EXPECT_EQ(stage.manager->currentScene, SceneNames::LEVEL);
}

// A map that only records what the level scene reports to it.
class RecordingMap : public velmora::gui::scenes::LevelSelect {
public:
    using LevelSelect::LevelSelect;
    // Both overrides only record the file they are given, so tests can count reports.
    void completedLevel(const std::string& file) override { completed.push_back(file); }
    void skipLevel(const std::string& file) override { skipped.push_back(file); }
    std::vector<std::string> completed;
    std::vector<std::string> skipped;
};

class TutorialReportTest : public TutorialPlayTest {
protected:
    TutorialReportTest() {
        using velmora::gui::scenes::LevelSelect;
        levelSet = test_data::readFile(test_data::dataPath("levelset/nine_islands.xml"));
        // levelSetSource is static, so the lambda captures this and serves the file read above for
        // as long as the fixture lives.
        LevelSelect::levelSetSource = [this] { return std::optional<std::string>(levelSet); };
        map = std::make_shared<RecordingMap>(stage.manager.get());
    }
    ~TutorialReportTest() override {
        using velmora::gui::scenes::LevelSelect;
        // The static source is put back so that later tests read the real level set asset.
        LevelSelect::levelSetSource = &LevelSelect::readLevelSetAsset;
    }
    std::string levelSet;
    std::shared_ptr<RecordingMap> map;
};

// The forced win reaches the map once, as the level's own file; a loss or a
// game still running reports nothing.
TEST_F(TutorialReportTest, AWonTutorialIsReportedToTheMapOnce) {
    ASSERT_NO_FATAL_FAILURE(launchUnscripted(map.get()));
    auto& model = *level->hospital->getObject();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(model.passAction());
        // Nothing is reported straight after the action; the report comes during the phases.
        EXPECT_TRUE(map->completed.empty());
        playPhases();
    }
    ASSERT_TRUE(model.getEndCondition().gameWon());
    EXPECT_EQ(map->completed, std::vector<std::string>{TOUR});
    EXPECT_TRUE(map->skipped.empty());
}

// The skip is recorded before the quit is confirmed, and Cancel keeps it.
TEST_F(TutorialReportTest, SkippingRecordsTheSkipBeforeTheQuitIsConfirmed) {
    ASSERT_NO_FATAL_FAILURE(launchUnscripted(map.get()));
    ASSERT_TRUE(level->drawRooms());
    playPhases();
    ASSERT_NO_FATAL_FAILURE(clickSkip());
    // The skip is already recorded before the confirmation is answered.
    EXPECT_EQ(map->skipped, std::vector<std::string>{TOUR});
    auto confirmation = std::dynamic_pointer_cast<Confirmation>(level->modalObject);
    ASSERT_TRUE(confirmation);
    platform::events::MouseEvent click("click");
    confirmation->cancelButton->dispatchEvent(click);
    EXPECT_EQ(stage.manager->currentScene, SceneNames::LEVEL);
    EXPECT_EQ(map->skipped, std::vector<std::string>{TOUR});
    EXPECT_TRUE(map->completed.empty());
}

// A progress reset drops the map and builds a new one on its next use; a
// level still running then has no map to tell its result to, and says so.
TEST_F(TutorialReportTest, AWinAfterTheMapIsGoneIsToldToNoMap) {
    ASSERT_NO_FATAL_FAILURE(launchUnscripted(map.get()));
    // The fixture's reference to the map is dropped before play starts; the level was given only
    // the raw pointer.
    map.reset();
    game_test::TraceRecorder traces;
    auto& model = *level->hospital->getObject();
    // The loop stops early once the game is over, so no action is passed after the end.
    for (int i = 0; i < 5 && !model.getEndCondition().gameOver(); ++i) {
        ASSERT_TRUE(model.passAction());
        playPhases();
    }
    ASSERT_TRUE(model.getEndCondition().gameWon());
    EXPECT_TRUE(traces.contains("no level select")) << "the result went nowhere without a word";
}

}  // namespace
