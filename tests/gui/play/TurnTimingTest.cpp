/*
 * Drives the play scene's phase timer with fixed time steps to check when phases run, how fast
 * they run, and what the frame that ends a game does. The fixture sets a half-second phase period
 * and restores the default in its destructor, because the period is set on GuiHospital through a
 * static call and would otherwise carry into later tests. startClosed closes the lobby card and
 * runs one step, act makes the turn's action so the phases start, and phaseChanges records the
 * step at which each new phase appears. At speed one a phase lasts two steps, so the five changes
 * of a turn take ten steps.
 */
#include <gtest/gtest.h>

#include "gui/play/PlayTestSupport.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Menu.hpp"

using play_test::FixedGame;
using play_test::PlayStage;
using velmora::gl::Phases;
using velmora::gui::GuiHospital;
using velmora::gui::InfoCard;

namespace {

// A phase period of half a second, stepped in quarters: every sum is exact.
constexpr double PERIOD = 0.5;
// At speed one a phase therefore takes exactly two steps, and at speed two it takes one.
constexpr double STEP = 0.25;

class TurnTimingTest : public testing::Test {
protected:
    TurnTimingTest() { GuiHospital::setPhasePeriod(PERIOD); }
    ~TurnTimingTest() override { GuiHospital::setPhasePeriod(GuiHospital::DEFAULT_PHASE_PERIOD); }

    // A started game opens with its lobby card as modalObject. It is closed here and one step is
    // run, so each test begins in the action phase with nothing open.
    std::shared_ptr<FixedGame> startClosed() {
        auto game = stage.start();
        std::static_pointer_cast<InfoCard>(game->modalObject)->eventClick(nullptr);
        stage.run.driver->step(STEP);
        return game;
    }
    void act(FixedGame& game) { ASSERT_TRUE(game.hospital->getObject()->passAction()); }
    void step(double seconds = STEP) { stage.run.driver->step(seconds); }
    Phases phase(FixedGame& game) { return game.hospital->getObject()->getPhase(); }

    // The phase after each step, until the turn is back or `steps` ran out.
    std::vector<std::pair<int, Phases>> phaseChanges(FixedGame& game, int steps) {
        std::vector<std::pair<int, Phases>> changes;
        Phases last = phase(game);
        for (int i = 1; i <= steps; ++i) {
            step();
            // Records the step index and the new phase only when the phase changes, so a phase
            // lasting two steps appears once, at the step where it began.
            if (phase(game) != last) changes.emplace_back(i, last = phase(game));
        }
        return changes;
    }

    PlayStage stage;
};

TEST_F(TurnTimingTest, NoPhaseRunsBeforeTheFirstAction) {
    auto game = startClosed();
    for (int i = 0; i < 40; ++i) step();
    EXPECT_EQ(phase(*game), Phases::ACTION);
    EXPECT_FALSE(game->phasing);
}

TEST_F(TurnTimingTest, PhasesFollowOnePeriodApartAtSpeedOne) {
    auto game = startClosed();
    act(*game);
    EXPECT_TRUE(game->phasing);
    EXPECT_EQ(game->phaseSpeed, 1);
    using P = std::pair<int, Phases>;
    EXPECT_EQ(phaseChanges(*game, 12),
              (std::vector<P>{
                  {2, Phases::HEAL}, {4, Phases::MOVE}, {6, Phases::SICK}, {8, Phases::NEW}, {10, Phases::ACTION}}));
    EXPECT_FALSE(game->phasing);
    EXPECT_EQ(game->actionPhases, 1);
}

TEST_F(TurnTimingTest, APressDuringThePhasesDoublesTheSpeed) {
    auto game = startClosed();
    act(*game);
    // A press and release during the phases, on a point of the grid with nothing to pick up,
    // raises phaseSpeed to 2. That halves each phase to 0.25 s, so each step brings one phase.
    stage.press(-400, 300);  // on the grid, nothing to pick up
    stage.release(-400, 300);
    EXPECT_EQ(game->phaseSpeed, 2);
    using P = std::pair<int, Phases>;
    EXPECT_EQ(phaseChanges(*game, 6),
              (std::vector<P>{
                  {1, Phases::HEAL}, {2, Phases::MOVE}, {3, Phases::SICK}, {4, Phases::NEW}, {5, Phases::ACTION}}));
}

TEST_F(TurnTimingTest, DraggingAnIconDuringThePhasesGivesSpeedFive) {
    auto game = startClosed();
    act(*game);
    stage.press(355, 120);  // the cure icon
    platform::events::MouseEvent drag(platform::events::MouseEvent::MOUSE_MOVE);
    drag.buttonDown = true;
    drag.stageX = 600 + 200;
    drag.stageY = 450 + 100;
    // The move reaches the scene as a raw event with the button held, so the scene sees an icon
    // being dragged while the phases run.
    game->eventMouseMove(drag);
    EXPECT_EQ(game->phaseSpeed, 5);
    // 0.5 s at five times the speed is 0.1 s: every step of 0.25 s advances.
    using P = std::pair<int, Phases>;
    EXPECT_EQ(phaseChanges(*game, 6),
              (std::vector<P>{
                  {1, Phases::HEAL}, {2, Phases::MOVE}, {3, Phases::SICK}, {4, Phases::NEW}, {5, Phases::ACTION}}));
    // A new action resets phaseSpeed to 1 for the next turn's phases.
    act(*game);
    EXPECT_EQ(game->phaseSpeed, 1);
}

TEST_F(TurnTimingTest, ALongFrameAdvancesOnePhaseOnly) {
    auto game = startClosed();
    act(*game);
    // A ten-second frame would cover twenty periods, yet only HEAL begins and the countdown
    // restarts at a full period, so MOVE still needs two more quarter steps.
    step(10);
    EXPECT_EQ(phase(*game), Phases::HEAL);
    EXPECT_DOUBLE_EQ(game->timeTillNextPhase, PERIOD);
    step(STEP);
    EXPECT_EQ(phase(*game), Phases::HEAL);
    step(STEP);
    EXPECT_EQ(phase(*game), Phases::MOVE);
}

TEST_F(TurnTimingTest, TheFirstActionAdvancesTheSeedOnce) {
    auto game = startClosed();
    act(*game);
    for (int i = 0; i < 12; ++i) step();
    act(*game);
    // seedRequests holds the argument of each seed request: false when the game was built and true
    // at the first action. The second action, made after the ten steps a turn takes, adds no
    // request.
    EXPECT_EQ(game->seedRequests, (std::vector<bool>{false, true}));
}

TEST_F(TurnTimingTest, HealAndSickenSoundsCountThePatientsConcerned) {
    auto game = startClosed();
    auto& model = *game->hospital->getObject();
    auto inWards = [&] {
        int n = 0;
        for (const auto& view : game->hospital->getRooms()) {
            if (auto ward = std::dynamic_pointer_cast<velmora::gl::rooms::Ward>(view->getObject()))
                n += static_cast<int>(ward->getPatients().size());
        }
        return n;
    };
    int healSounds = 0;
    int sickenSounds = 0;
    for (int turn = 0; turn < 6 && phase(*game) != Phases::GAMEOVER; ++turn) {
        act(*game);
        while (game->phasing) {
            // Counts are taken before the step, so each sound's number is compared with what that
            // single step changed.
            const int curesBefore = game->oldNumCures;
            const int deathsBefore = game->oldNumDeaths;
            step();
            if (phase(*game) == Phases::HEAL &&
                stage.sounds->cureCounts.size() > static_cast<std::size_t>(healSounds)) {
                ++healSounds;
                // The heal sound counts the patients cured in this step plus those still in wards.
                EXPECT_EQ(stage.sounds->cureCounts.back(), model.getCureCount() - curesBefore + inWards());
                EXPECT_EQ(game->oldNumCures, model.getCureCount());
            }
            if (phase(*game) == Phases::SICK &&
                stage.sounds->sickenCounts.size() > static_cast<std::size_t>(sickenSounds)) {
                ++sickenSounds;
                // The sicken sound counts the deaths in this step plus the patients waiting in the
                // queue.
                EXPECT_EQ(stage.sounds->sickenCounts.back(),
                          model.getDeathCount() - deathsBefore + model.getPatientQueue().getQueueSize());
                EXPECT_EQ(game->oldNumDeaths, model.getDeathCount());
            }
        }
    }
    EXPECT_GT(healSounds, 1);
    EXPECT_GT(sickenSounds, 1);
}

TEST_F(TurnTimingTest, TheEndSoundAndTheLobbyCardComeOnceInTheFrameThatEndsTheGame) {
    auto game = startClosed();
    act(*game);
    // With no deaths allowed the end comes at the next phase change. The first step is still in
    // the action phase, and the second step, where HEAL would begin, ends the game.
    game->hospital->getObject()->getEndCondition().setNumPatsToKill(0);
    step();
    EXPECT_EQ(phase(*game), Phases::ACTION);
    step();
    EXPECT_EQ(phase(*game), Phases::GAMEOVER);
    EXPECT_EQ(stage.sounds->count("lose_level"), 1);
    auto card = std::dynamic_pointer_cast<InfoCard>(game->modalObject);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleText->text(), "Lobby");
    EXPECT_FALSE(game->phasing);
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(stage.sounds->count("lose_level"), 1);
    // Two popups: the lobby card at the start and the end card. Twenty more steps repeat neither
    // of them.
    EXPECT_EQ(stage.sounds->count("info_card_popup"), 2);
}

TEST_F(TurnTimingTest, TheEndCardWaitsUnderThePauseMenuAndTheSoundPlaysAtTheEnd) {
    auto game = startClosed();
    act(*game);
    game->hospital->getObject()->getEndCondition().setNumPatsToKill(0);
    // The pause menu opens before the game ends, so the end happens under it and the menu stays
    // modalObject.
    stage.escape();
    game_test::TraceRecorder traces;
    step();
    step();
    EXPECT_EQ(phase(*game), Phases::GAMEOVER);
    EXPECT_EQ(stage.sounds->count("lose_level"), 1);
    EXPECT_FALSE(traces.contains("Unexpected modalObject value"));
    EXPECT_EQ(game->modalObject, game->menu);
    stage.escape();
    // Closing the menu lets the waiting end card show on the next step, with its two buttons.
    step();
    auto card = std::dynamic_pointer_cast<InfoCard>(game->modalObject);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->buttons.size(), 2u);
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(stage.sounds->count("lose_level"), 1);
    EXPECT_EQ(stage.sounds->count("info_card_popup"), 2);
}

TEST_F(TurnTimingTest, TheFirstFrameBackFromTheOptionsAdvancesOnePhase) {
    auto game = startClosed();
    act(*game);
    step();
    game->menu->show();
    platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
    // Child 2 of the pause menu is the Options button. While the options scene is current, twenty
    // steps leave the game's phase unchanged.
    game->menu->getChildAt(2)->dispatchEvent(click);
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(phase(*game), Phases::ACTION);
    stage.manager->popCurrentScene();
    // The first step back brings HEAL and the step after it brings no new phase, so the time spent
    // under the options does not run as a burst of phases.
    step();
    EXPECT_EQ(phase(*game), Phases::HEAL);
    step();
    EXPECT_EQ(phase(*game), Phases::HEAL);
}

}  // namespace
