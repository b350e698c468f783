/*
 * Checks the board's lobby panel, made of two Bar gauges for cures and deaths and a LobbyOverlay,
 * which the fixture takes from the lobby's children 1 to 3. Each test changes the hospital model,
 * calls updateGui to refresh the lobby, then steps the stage and reads the overlay's visibility,
 * scale and rotation or the gauges' text, fill, glow and predicted segment. Stepping is in frames
 * of 1/30 s, so 12 frames make 0.4 s.
 */
#include <gtest/gtest.h>

#include "gui/board/BoardStage.hpp"
#include "velmora/gui/Bar.hpp"
#include "velmora/gui/LobbyOverlay.hpp"

namespace board_test {
namespace {

using velmora::gui::Bar;
using velmora::gui::LobbyOverlay;

class Lobby : public ::testing::Test {
protected:
    Lobby() {
        board = stage.board();
        auto lobby = board->getGuiLobby();
        // A child of another type casts to null, and only the first test asserts that all three
        // casts succeeded.
        cures = std::dynamic_pointer_cast<Bar>(lobby->getChildAt(1));
        deaths = std::dynamic_pointer_cast<Bar>(lobby->getChildAt(2));
        overlay = std::dynamic_pointer_cast<LobbyOverlay>(lobby->getChildAt(3));
    }
    // Tests change game state through this reference, and the next updateGui reads that state.
    velmora::gl::Hospital& model() { return *board->getObject(); }
    // The gauge's predicted segment: its rectangle's height.
    static double predictedHeight(const Bar& bar) {
        platform::geom::Rectangle r;
        // The EXPECT records a failed bounds call, but the height of r is returned anyway.
        EXPECT_TRUE(bar.getPred()->graphics().bounds(false, r));
        return r.height;
    }

    BoardStage stage;
    std::shared_ptr<GuiHospital> board;
    std::shared_ptr<Bar> cures;
    std::shared_ptr<Bar> deaths;
    std::shared_ptr<LobbyOverlay> overlay;
};

TEST_F(Lobby, PartsAreRefreshedInOrderGaugesThenOverlay) {
    ASSERT_TRUE(cures && deaths && overlay);
    const auto& parts = board->getGuiLobby()->getUpdatables();
    ASSERT_EQ(parts.size(), 3u);
    // The updatables list holds base pointers, so each gauge is upcast before the addresses are
    // compared.
    EXPECT_EQ(parts[0].get(), static_cast<velmora::gui::UpdatableObject*>(cures.get()));
    EXPECT_EQ(parts[1].get(), static_cast<velmora::gui::UpdatableObject*>(deaths.get()));
    EXPECT_EQ(parts[2].get(), static_cast<velmora::gui::UpdatableObject*>(overlay.get()));
}

TEST_F(Lobby, OverlayIsIdleDuringPlay) {
    board->updateGui();
    stage.seconds(1);
    EXPECT_FALSE(overlay->getWin()->visible());
    EXPECT_FALSE(overlay->getLose()->visible());
    EXPECT_DOUBLE_EQ(overlay->scaleX(), 1);
    EXPECT_DOUBLE_EQ(overlay->rotation(), 0);
}

// The pulse legs are 0.4 s and the sway legs 0.9 s. At 54 frames (1.8 s) the sway has done two
// legs and is back at -5. The pulse has done 4.5 legs, so it is half way up the fifth at 1.1.
TEST_F(Lobby, WonOverlayPulsesAndSways) {
    model().getEndCondition().setForceWin(true);
    board->updateGui();
    EXPECT_TRUE(overlay->getWin()->visible());
    EXPECT_FALSE(overlay->getLose()->visible());
    EXPECT_DOUBLE_EQ(overlay->scaleX(), 1);
    EXPECT_DOUBLE_EQ(overlay->rotation(), -5);
    stage.run.frames(12);  // 0.4 s: the top of the pulse
    EXPECT_NEAR(overlay->scaleX(), 1.2, 1e-9);
    EXPECT_NEAR(overlay->scaleY(), 1.2, 1e-9);
    stage.run.frames(12);  // and back
    EXPECT_NEAR(overlay->scaleX(), 1, 1e-9);
    stage.run.frames(3);  // 0.9 s: the far end of the sway
    EXPECT_NEAR(overlay->rotation(), 5, 1e-9);
    stage.run.frames(27);
    EXPECT_NEAR(overlay->rotation(), -5, 1e-9);
    EXPECT_NEAR(overlay->scaleX(), 1.1, 1e-9);  // 1.8 s: half way through the fifth leg
}

TEST_F(Lobby, LostOverlayPulsesWithoutSway) {
    // Reaching the kill target by death count is what shows the lose overlay.
    model().incDeathCount(model().getEndCondition().getNumPatsToKill());
    board->updateGui();
    EXPECT_FALSE(overlay->getWin()->visible());
    EXPECT_TRUE(overlay->getLose()->visible());
    stage.run.frames(18);  // 0.6 s
    EXPECT_NEAR(overlay->scaleX(), 1.1, 1e-9);
    // Here the scale is 1.1 at 0.6 s and back at 1 at 1.2 s, while the rotation stays at 0.
    EXPECT_DOUBLE_EQ(overlay->rotation(), 0);
    stage.run.frames(18);
    EXPECT_NEAR(overlay->scaleX(), 1, 1e-9);
}

TEST_F(Lobby, RefreshesAfterTheEndNeverStackPulses) {
    model().getEndCondition().setForceWin(true);
    board->updateGui();
    stage.run.frames(5);
    // The count is global across all tweens and is taken after the end is shown, so the overlay's
    // own tweens are part of the baseline.
    const std::size_t running = platform::tween::Tween::activeCount();
    board->updateGui();
    board->updateGui();
    EXPECT_EQ(platform::tween::Tween::activeCount(), running);
    // Restarted from scale 1 and rotation -5, then one pulse of 0.4 s.
    EXPECT_DOUBLE_EQ(overlay->scaleX(), 1);
    EXPECT_DOUBLE_EQ(overlay->rotation(), -5);
    stage.run.frames(12);
    EXPECT_NEAR(overlay->scaleX(), 1.2, 1e-9);
}

TEST_F(Lobby, GaugesDrawOnTheFirstRefreshAndKeepTheirPhaseWhenNothingChanged) {
    EXPECT_DOUBLE_EQ(cures->getLastPerc(), 0);
    EXPECT_DOUBLE_EQ(cures->getLastPercPrediction(), 0);
    // The texts show what is left to reach each target. "30" falls to "27" after three cures, and
    // the death target gives "10".
    EXPECT_EQ(cures->getText()->text(), "30");
    EXPECT_EQ(deaths->getText()->text(), "10");
    stage.run.frames(6);
    const double glowAlpha = cures->getGlow()->alpha();
    const double predScale = cures->getPred()->scaleY();
    EXPECT_GT(glowAlpha, 0);
    // With no change in the model, this refresh must not restart the glow or the prediction.
    board->updateGui();
    EXPECT_DOUBLE_EQ(cures->getGlow()->alpha(), glowAlpha);
    EXPECT_DOUBLE_EQ(cures->getPred()->scaleY(), predScale);
    stage.run.frames(1);
    EXPECT_NE(cures->getGlow()->alpha(), 0);
    // A change restarts them.
    model().incCureCount(3);
    board->updateGui();
    EXPECT_DOUBLE_EQ(cures->getGlow()->alpha(), 0);
    EXPECT_DOUBLE_EQ(cures->getPred()->scaleY(), 0);
    EXPECT_EQ(cures->getText()->text(), "27");
}

TEST_F(Lobby, PredictedSegmentStartsOneUnitInsideAFill) {
    // perc 0: from the bar's bottom edge, height k = 0.
    EXPECT_DOUBLE_EQ(cures->getPred()->y(), 26.25);
    EXPECT_DOUBLE_EQ(predictedHeight(*cures), 0);
    model().incCureCount(3);  // perc 0.1
    board->updateGui();
    // Three of thirty cures give perc 0.1. The segment starts one unit inside the fill's top, at
    // -26.25 + 47.25 + 1 = 22, with height 1. A negative scaleY means it grows upward.
    EXPECT_DOUBLE_EQ(cures->getPred()->y(), -26.25 + 0.9 * 52.5 + 1);
    EXPECT_DOUBLE_EQ(predictedHeight(*cures), 1);
    stage.run.frames(15);  // 0.5 s: grown to full, upward
    EXPECT_NEAR(cures->getPred()->scaleY(), -1, 1e-9);
}

TEST_F(Lobby, MoreCuresThanTheTargetShowZeroAndFull) {
    // Forty-five cures against a target of thirty are clamped: the text shows "0" and both
    // fractions are 1.
    model().incCureCount(45);
    board->updateGui();
    EXPECT_EQ(cures->getText()->text(), "0");
    EXPECT_DOUBLE_EQ(cures->getLastPerc(), 1);
    EXPECT_DOUBLE_EQ(cures->getLastPercPrediction(), 1);
}

TEST_F(Lobby, AGaugeWithNoTargetIsFull) {
    // A target of zero or below must not divide into infinity or NaN, as the isfinite check on the
    // glow height tests.
    model().getEndCondition().setNumPatsToCure(0);
    model().getEndCondition().setNumPatsToKill(-2);
    board->updateGui();
    for (const auto& bar : {cures, deaths}) {
        EXPECT_DOUBLE_EQ(bar->getLastPerc(), 1);
        EXPECT_DOUBLE_EQ(bar->getLastPercPrediction(), 1);
        EXPECT_EQ(bar->getText()->text(), "0");
        EXPECT_TRUE(std::isfinite(bar->getGlow()->height()));
    }
    stage.run.frames(3);
    const double glowAlpha = cures->getGlow()->alpha();
    board->updateGui();
    EXPECT_DOUBLE_EQ(cures->getGlow()->alpha(), glowAlpha) << "an unchanged refresh keeps the pulse";
}

TEST_F(Lobby, PulsePeriodShortensAsThePredictionFills) {
    // The period falls from 0.7 s with nothing predicted to 0.2 s when full.
    EXPECT_DOUBLE_EQ(Bar::pulsePeriod(0), 0.7);
    EXPECT_DOUBLE_EQ(Bar::pulsePeriod(0.5), 0.325);
    EXPECT_DOUBLE_EQ(Bar::pulsePeriod(1), 0.2);
    // With nothing counted or predicted the death gauge's number fades in
    // over 0.7 s (21 frames) from 0.4 + 0.6.
    ASSERT_DOUBLE_EQ(deaths->getLastPercPrediction(), 0);
    EXPECT_DOUBLE_EQ(deaths->getText()->alpha(), 1);  // 0.4 + 0.6 x (1 - 0)
    // Five of ten deaths give a prediction of 0.5, so the text starts at alpha 0.4 + 0.6 × 0.5 =
    // 0.7.
    model().incDeathCount(5);
    board->updateGui();
    // Half way: d = 0.2 + 0.5 x 0.25 = 0.325 s, from alpha 0.7.
    EXPECT_DOUBLE_EQ(deaths->getText()->alpha(), 0.7);
    stage.run.frames(5);
    EXPECT_LT(deaths->getText()->alpha(), 1);
    stage.run.frames(5);  // 0.333 s: past the end of the first leg, on the way back
    EXPECT_LT(deaths->getText()->alpha(), 1);
    EXPECT_GT(deaths->getText()->alpha(), 0.99);
}

}  // namespace
}  // namespace board_test
