/*
 * Checks when and how patient views play their effects. A notification's start is delayed by the
 * view's place: its distance down the queue, or its room's and its own position in a ward. Effects
 * also freeze running moves, show a heal as a flash and pop, and move cured and dead views onto
 * the board. Those views leave at 1.5 periods while their particles fly to the lobby, and an
 * effect already scheduled keeps its timing when the period changes. Time is driven by the
 * fixture's advance, in the step sizes given.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gui/board/BoardFixture.hpp"
#include "platform/display/Bitmap.hpp"
#include "velmora/gui/Resources.hpp"

namespace {

using velmora::gl::DiseaseType;
using velmora::gl::rooms::Ward;
using velmora::gui::GuiHospital;
using velmora::gui::GuiPatient;

class PatientEffects : public game_test::BoardFixture {
protected:
    // The particles the effects have put on the board.
    static std::vector<std::shared_ptr<platform::display::Bitmap>> particles(GuiHospital& board) {
        std::vector<std::shared_ptr<platform::display::Bitmap>> out;
        for (const auto& child : board.children()) {
            if (auto bitmap = std::dynamic_pointer_cast<platform::display::Bitmap>(child)) out.push_back(bitmap);
        }
        return out;
    }
    static bool onBoard(GuiHospital& board, const std::shared_ptr<GuiPatient>& view) {
        // Only a direct child counts, so a view nested in the queue or a room is not on the board.
        return view->parent() == &board;
    }
};

TEST_F(PatientEffects, TheFrontEffectStartsInsideTheNotificationAndTheNextAbout0147PeriodsLater) {
    auto board = makeBoard();
    const double p = GuiHospital::getPhasePeriod();
    const auto patients = queueUp(*board, {DiseaseType::RED, DiseaseType::RED}, 5);
    auto front = queueView(*board, patients[0]);
    auto behind = queueView(*board, patients[1]);
    ASSERT_EQ(front->y(), 0);
    ASSERT_EQ(behind->y(), -33);

    // The view behind is updated first, yet the front still starts first, so the delay follows
    // position and not call order.
    patients[1]->update();  // the sickness step: hurt
    patients[0]->update();
    // The front's shrink has begun: a step of a millisecond shows it.
    advance(0.001, 0.001);
    EXPECT_LT(front->getBitmap()->scaleX(), 1);
    EXPECT_EQ(behind->getBitmap()->scaleX(), 1);
    // A view 33 units down the column waits 33 × 2p / 450, which is about 0.147 p.
    const double delay = 33 * 2 * p / 450;
    EXPECT_NEAR(delay / p, 0.147, 0.001);
    advance(delay - 0.002, 0.0005);
    EXPECT_EQ(behind->getBitmap()->scaleX(), 1);
    advance(0.002, 0.0005);
    EXPECT_LT(behind->getBitmap()->scaleX(), 1);
}

TEST_F(PatientEffects, WardEffectsRippleFromTheTopLeft) {
    auto ward = std::make_shared<Ward>(DiseaseType::BLUE);
    auto board = makeBoard({{1, 3, ward}});
    const double p = GuiHospital::getPhasePeriod();
    auto room = roomAt(*board, 1, 3);
    auto p0 = patient(*board->getObject(), DiseaseType::BLUE, 3);
    ward->addPatient(p0);
    auto view = std::make_shared<GuiPatient>(p0, board.get());
    room->addChild(view);
    view->setX(-44);
    view->setY(-18.1);

    // The view's larger coordinate counts twice. Here that is max(-44, -18.1) = -18.1, which adds
    // -36.2 to the room's x + y + 1050 before scaling by 2p / 2100.
    const double delay = (room->x() + room->y() + 2 * std::max(view->x(), view->y()) + 1050) * 2 * p / 2100;
    ASSERT_GT(delay, 0);
    p0->cure(1);  // not cured: the heal effect
    advance(delay - 0.002, 0.0005);
    EXPECT_EQ(view->getBitmap()->scaleX(), 1);
    advance(0.004, 0.0005);
    EXPECT_GT(view->getBitmap()->scaleX(), 1);
}

TEST_F(PatientEffects, ANotificationFreezesAMovingView) {
    auto board = makeBoard();
    auto p0 = queueUp(*board, {DiseaseType::GREEN}, 5)[0];
    auto view = queueView(*board, p0);
    // The move uses the board's tween options, so the notification effect can stop it.
    platform::tween::Tween::to(view, 1, {{"x", 200}, {"y", -200}}, board->tweenOptions());
    advance(0.1);
    const double x = view->x();
    const double y = view->y();
    ASSERT_GT(x, 0);
    p0->update();
    advance(0.5);
    EXPECT_EQ(view->x(), x);
    EXPECT_EQ(view->y(), y);
}

TEST_F(PatientEffects, AHealFlashesWhiteAndPopsThenIdlesAgain) {
    auto board = makeBoard();
    const double p = GuiHospital::getPhasePeriod();
    auto p0 = queueUp(*board, {DiseaseType::YELLOW}, 4)[0];
    auto view = queueView(*board, p0);
    // The front of the queue has a delay of zero. The pop peaks at 1.5 at 0.2 p, is back to 1 by
    // 0.32 p, and the colour flash is over by 0.8 p.
    p0->cure(2);  // front of the queue: at once
    advance(0.2 * p, 0.001);
    EXPECT_NEAR(view->getBitmap()->scaleX(), 1.5, 1e-6);
    EXPECT_NEAR(view->getBitmap()->scaleY(), 1.5, 1e-6);
    EXPECT_GT(view->colorTransform().redOffset + view->colorTransform().redMultiplier, 0);
    EXPECT_NE(view->colorTransform(), platform::geom::ColorTransform());
    advance(0.12 * p, 0.001);
    EXPECT_NEAR(view->getBitmap()->scaleX(), 1, 1e-6);
    advance(0.48 * p + 0.001, 0.001);  // 0.8 p: the flash is over
    EXPECT_EQ(view->colorTransform(), platform::geom::ColorTransform());
    // Idle animation stays off until one full period after the heal.
    EXPECT_FALSE(view->isBusyIdleAnimation());
    advance(0.2 * p, 0.001);  // p: idling again
    EXPECT_TRUE(view->isBusyIdleAnimation());
}

TEST_F(PatientEffects, CuredAndDeadViewsLeaveAtOneAndAHalfPeriodsAndTheirParticlesLandAtTheGauges) {
    auto board = makeBoard();
    const double p = GuiHospital::getPhasePeriod();
    const auto patients = queueUp(*board, {DiseaseType::PURPLE, DiseaseType::RED}, 5);
    auto deadView = queueView(*board, patients[0]);
    auto curedView = queueView(*board, patients[1]);
    const auto lobby = board->getGuiLobby();
    ASSERT_TRUE(lobby);

    // The front patient dies: its view moves onto the board at once, at the
    // same place, and its effect starts there and then.
    patients[0]->setHealth(1);
    patients[0]->update();
    ASSERT_TRUE(patients[0]->isDead());
    EXPECT_TRUE(onBoard(*board, deadView));
    EXPECT_EQ(deadView->x(), board->getGuiPatientQueue()->x());
    EXPECT_EQ(deadView->y(), 0);
    // The one behind moves to the front and is cured there.
    board->getGuiPatientQueue()->setQueuePositions(true);
    ASSERT_EQ(curedView->y(), 0);
    patients[1]->cure(9);
    ASSERT_TRUE(patients[1]->isCured());
    // The model queue's check is what moves the cured view onto the board.
    board->getObject()->getPatientQueue().checkForCured();
    EXPECT_TRUE(onBoard(*board, curedView));

    advance(1.5 * p - 0.002, 0.001);
    EXPECT_TRUE(onBoard(*board, curedView));
    EXPECT_TRUE(onBoard(*board, deadView));
    // Both particles already exist before the views are removed.
    ASSERT_EQ(particles(*board).size(), 2u);
    advance(0.004, 0.001);
    EXPECT_EQ(curedView->parent(), nullptr);
    EXPECT_EQ(deadView->parent(), nullptr);

    const auto flying = particles(*board);
    ASSERT_EQ(flying.size(), 2u);
    advance(1.5 * p - 0.004, 0.001);  // just before 3 p
    ASSERT_EQ(particles(*board).size(), 2u);
    std::vector<double> ends;
    for (const auto& particle : flying) {
        // A particle's centre is 22 units from its corner. Just before 3 p both centres are level
        // with the lobby and 35 units to either side of it.
        EXPECT_NEAR(particle->y() + 22, lobby->y(), 1);
        ends.push_back(particle->x() + 22 - lobby->x());
    }
    std::sort(ends.begin(), ends.end());
    EXPECT_NEAR(ends[0], -35, 1);
    EXPECT_NEAR(ends[1], 35, 1);
    advance(0.004, 0.001);
    EXPECT_TRUE(particles(*board).empty());
}

TEST_F(PatientEffects, ChangingThePeriodLeavesScheduledEffectsAlone) {
    auto board = makeBoard();
    // The period is static. The test sets it back to 0.3 at the end, so later tests see that
    // value.
    GuiHospital::setPhasePeriod(0.3);
    const auto patients = queueUp(*board, {DiseaseType::RED, DiseaseType::RED, DiseaseType::RED}, 5);
    auto third = queueView(*board, patients[2]);
    ASSERT_EQ(third->y(), -66);
    patients[2]->update();
    GuiHospital::setPhasePeriod(3);
    // The third view is 66 units down, so its delay is 66 × 2 × 0.3 / 450 = 0.088 s, timed with
    // the period in force when it was scheduled.
    const double delay = 66 * 2 * 0.3 / 450;
    advance(delay - 0.002, 0.0005);
    EXPECT_EQ(third->getBitmap()->scaleX(), 1);
    // Half way through the shrink as timed with the old period.
    advance(0.002 + 0.1 * 0.3, 0.0005);
    EXPECT_NEAR(third->getBitmap()->scaleX(), 0.8, 0.01);
    GuiHospital::setPhasePeriod(0.3);
}

}  // namespace
