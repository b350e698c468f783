/*
 * Tests the board's per-patient view, GuiPatient, on boards built by game_test::BoardFixture. It
 * covers the heart icon and its prediction, the paramedic cross and the willBeSaved verdict, the
 * animations picked from the patient's predictions, the idle motion, behaviour after a won or lost
 * game, clicking, flavour text, and the queue iterator that skips children which are not patient
 * views. Most tests queue patients with queueUp and fetch their views with queueView. They then
 * call draw or updateGui, advance the fixture's clock, and check sprite geometry and alpha. A test
 * that replaces GuiPatient::unseededRandom sets it back to nullptr before it finishes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "gui/board/BoardFixture.hpp"
#include "platform/display/Graphics.hpp"
#include "velmora/gui/QueuePatientIterator.hpp"
#include "velmora/gui/Resources.hpp"

namespace {

using velmora::gl::DiseaseType;
using velmora::gl::Phases;
using velmora::gl::RoomPlacement;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::BoostType;
using velmora::gl::rooms::Ward;
using velmora::gui::GuiPatient;
using velmora::gui::Resources;

// Adds nothing of its own; makeBoard, queueUp, queueView, advance and settle all come from
// game_test::BoardFixture.
class PatientView : public game_test::BoardFixture {};

// The art drawn first into a sprite's graphics.
std::shared_ptr<const platform::svg::SvgDocument> artOf(const platform::display::Sprite& sprite) {
    // Walks the graphics commands in order and returns the document of the first SVG one, skipping
    // any other command before it. With no SVG it returns nullptr, so a comparison with a
    // Resources icon fails cleanly instead of crashing.
    for (const auto& item : sprite.graphics().items()) {
        if (const auto* svg = std::get_if<platform::display::GraphicsSvg>(&item)) return svg->document;
    }
    return nullptr;
}

bool hasCross(const GuiPatient& view) {
    // The cross is drawn into the overlay's own graphics, so any command there counts as a cross,
    // and a cleared overlay counts as none.
    return !view.getOverlay()->graphics().empty();
}

TEST_F(PatientView, TheHeartNeverShowsMoreThanNine) {
    auto board = makeBoard();
    // Health 12 is above the highest heart icon, so the art is clamped to icon 9, while
    // getLastDrawnHealth still records the real 12.
    auto p = queueUp(*board, {DiseaseType::RED}, 12)[0];
    auto view = queueView(*board, p);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->getHeart());
    EXPECT_EQ(artOf(*view->getHeart()), Resources::getHeartIcon(9));
    EXPECT_EQ(view->getLastDrawnHealth(), 12);
    // The heart: 33 x 33, centred at (0, -33), its prediction pulsing over it.
    EXPECT_NEAR(view->getHeart()->width(), 33, 1e-6);
    // y is the top edge, so adding half the height gives the vertical centre.
    EXPECT_NEAR(view->getHeart()->y() + view->getHeart()->height() / 2, -33, 1e-6);
    // The heart's first child is the predicted-health sprite; HARDLIGHT blending makes it pulse
    // over the heart art rather than hide it.
    const auto predicted = std::dynamic_pointer_cast<platform::display::Sprite>(view->getHeart()->getChildAt(0));
    ASSERT_TRUE(predicted);
    EXPECT_EQ(predicted->blendMode(), platform::display::BlendMode::HARDLIGHT);
}

TEST_F(PatientView, TheHeartIsRebuiltOnlyWhenItsNumbersChangeAndGoesAfterTheGame) {
    auto board = makeBoard();
    auto p = queueUp(*board, {DiseaseType::BLUE}, 5)[0];
    auto view = queueView(*board, p);
    // Holding the pointer lets the test tell a reused sprite from a rebuilt one by identity alone.
    const auto first = view->getHeart();
    view->draw();
    // Health is unchanged since the last draw, so draw keeps the same sprite.
    EXPECT_EQ(view->getHeart(), first);
    p->setHealth(4);
    view->draw();
    // Health going from 5 to 4 changes the number shown, so draw builds a new sprite carrying icon
    // 4.
    EXPECT_NE(view->getHeart(), first);
    EXPECT_EQ(artOf(*view->getHeart()), Resources::getHeartIcon(4));

    // Adds enough deaths that the next advancePhase ends the game, as the assert confirms.
    board->getObject()->incDeathCount(100);
    board->getObject()->advancePhase();
    ASSERT_TRUE(board->getObject()->getEndCondition().gameOver());
    view->draw();
    // Once the game is over, draw drops the heart entirely and empties the overlay, so neither
    // health nor a cross stays on screen.
    EXPECT_EQ(view->getHeart(), nullptr);
    EXPECT_EQ(view->getOverlay()->numChildren(), 0);
}

// One paramedic room gives four saves.
std::vector<RoomPlacement> paramedics() {
    // A single STABILISEQUEUE booster at grid cell (0, 0); the next test checks that it yields
    // four paramedics.
    return {{0, 0, std::make_shared<Booster>(BoostType::STABILISEQUEUE, std::nullopt)}};
}

TEST_F(PatientView, FourSavesMarkTheFourSavablePatientsNearestTheFront) {
    auto board = makeBoard(paramedics());
    ASSERT_EQ(board->getObject()->getPatientQueue().getNumParamedics(), 4);
    // Six YELLOW patients at health 1, so every one of them is at risk.
    const auto patients = queueUp(*board, std::vector<DiseaseType>(6, DiseaseType::YELLOW), 1);
    patients[2]->setHealth(6);  // not about to die: passed over
    // Predictions must be recomputed after the health change; updateGui then carries the verdicts
    // and the crosses into the views. The four saves land on indices 0, 1, 3 and 4, and index 5 is
    // left out.
    board->getObject()->getPatientQueue().updatePatientPredictions();
    board->getGuiPatientQueue()->updateGui();

    std::vector<bool> saved, crosses;
    for (const auto& p : patients) {
        auto view = queueView(*board, p);
        saved.push_back(view->willBeSaved);
        crosses.push_back(hasCross(*view));
    }
    EXPECT_EQ(saved, (std::vector<bool>{true, true, false, true, true, false}));
    // A cross is drawn exactly where the verdict says saved.
    EXPECT_EQ(crosses, saved);
}

TEST_F(PatientView, RunningPhasesRemoveTheCrossButKeepTheVerdict) {
    auto board = makeBoard(paramedics());
    auto p = queueUp(*board, {DiseaseType::GREEN}, 1)[0];
    board->getGuiPatientQueue()->updateGui();
    auto view = queueView(*board, p);
    // Four saves and a single patient at risk, so that patient is both marked and given a cross.
    ASSERT_TRUE(view->willBeSaved);
    ASSERT_TRUE(hasCross(*view));

    // Passing the action and advancing leaves the action phase; canAct being false confirms the
    // automatic phases are running.
    ASSERT_TRUE(board->getObject()->passAction());
    board->getObject()->advancePhase();
    ASSERT_FALSE(board->getObject()->canAct());
    board->getGuiPatientQueue()->updateGui();
    // While phases run, the cross is hidden, but willBeSaved keeps its value.
    EXPECT_FALSE(hasCross(*view));
    EXPECT_TRUE(view->willBeSaved);
}

TEST_F(PatientView, APatientInAWardNeverShowsACross) {
    auto ward = std::make_shared<Ward>(DiseaseType::YELLOW);
    // The paramedic booster is placed, yet the patient goes into the ward at (1, 1) rather than
    // into the queue.
    auto board = makeBoard({{1, 1, ward}, paramedics()[0]});
    auto p = patient(*board->getObject(), DiseaseType::YELLOW, 1);
    ward->addPatient(p);
    // The view is built directly instead of being fetched from the queue, since the patient never
    // joins it.
    GuiPatient view(p, board.get());
    board->getGuiPatientQueue()->updateGui();
    view.draw();
    EXPECT_FALSE(hasCross(view));
    EXPECT_FALSE(view.willBeSaved);
    EXPECT_EQ(board->getGuiPatientQueue()->getNumParamedics(), 0);
}

TEST_F(PatientView, StateAnimationsFollowThePredictions) {
    auto ward = std::make_shared<Ward>(DiseaseType::RED);
    auto board = makeBoard({{1, 1, ward}});
    auto& hospital = *board->getObject();

    // Will be cured: the glow pulses above the overlay, no idle motion.
    auto curable = patient(hospital, DiseaseType::RED, 8);
    ward->addPatient(curable);
    auto cured = std::make_shared<GuiPatient>(curable, board.get());
    ASSERT_EQ(cured->getAnimationObjects().size(), 1u);
    // The view has three base children (see the end of this test), so index 3 places the glow
    // above all of them, including the overlay.
    EXPECT_EQ(cured->getChildIndex(cured->getAnimationObjects().front().get()), 3);
    advance(0.24);
    // At 0.24 s the glow's alpha stands at its midway value of 0.5.
    EXPECT_NEAR(cured->getAnimationObjects().front()->alpha(), 0.5, 0.05);
    // A patient predicted to be cured gets no idle motion, so the bitmap stays at x 0.
    EXPECT_EQ(cured->getBitmap()->x(), 0);

    // Will die: the dying art below the overlay, the body fading out.
    auto dying = std::make_shared<GuiPatient>(patient(hospital, DiseaseType::BLUE, 1), board.get());
    ASSERT_EQ(dying->getAnimationObjects().size(), 1u);
    // Index 2 places the dying art under the overlay, which is the topmost base child.
    EXPECT_EQ(dying->getChildIndex(dying->getAnimationObjects().front().get()), 2);
    // By 0.48 s the dying art is fully shown and the body has fully faded out.
    advance(0.48);
    EXPECT_NEAR(dying->getAnimationObjects().front()->alpha(), 1, 1e-6);
    EXPECT_NEAR(dying->getBitmap()->alpha(), 0, 1e-6);

    // Will move into a ward: bobs 8 up.
    auto moving = patient(hospital, DiseaseType::GREEN, 5);
    // The prediction is set before the view is constructed, since the view picks its animations
    // when it is built.
    moving->setPredictedMove(true);
    auto mover = std::make_shared<GuiPatient>(moving, board.get());
    advance(0.18);
    // The first leg of the bob lasts 0.18 s and ends at y -8.
    EXPECT_NEAR(mover->getBitmap()->y(), -8, 1e-6);

    // Waits and is drained: both overlays, the wait art on top.
    auto waiting = patient(hospital, DiseaseType::YELLOW, 6);
    waiting->setPredictedWait(true);
    waiting->setFollowedBy(DiseaseType::PURPLE);
    auto both = std::make_shared<GuiPatient>(waiting, board.get());
    const auto& objects = both->getAnimationObjects();
    ASSERT_EQ(objects.size(), 2u);  // the idle motion adds none
    const auto wait = objects.front();
    const auto drain = objects.back();
    // The wait object comes first in the list but has the higher child index, so it is drawn over
    // the drain.
    EXPECT_GT(both->getChildIndex(wait.get()), both->getChildIndex(drain.get()));
    // The drain art is shown at alpha 0.8, centred at y -33 like the heart.
    EXPECT_NEAR(drain->alpha(), 0.8, 1e-9);
    EXPECT_NEAR(drain->y() + drain->height() / 2, -33, 1e-6);

    // Both go at the next draw that finds the predictions gone.
    waiting->setPredictedWait(false);
    waiting->setFollowedBy(std::nullopt);
    // draw re-reads the predictions and removes both overlays, leaving only the three base
    // children.
    both->draw();
    EXPECT_TRUE(both->getAnimationObjects().empty());
    EXPECT_EQ(both->numChildren(), 3);
}

// Seconds until the first leg of a YELLOW view's idle motion ends: the body
// is narrowest there and widens again on the way back.
double yellowLeg(GuiPatient& view, const std::function<void(double)>& advance) {
    // Samples the bitmap width every 0.002 s for 1.5 s and records the end of the step where the
    // width last set a new minimum. That gives the length of the first leg to within one step.
    double narrowest = view.getBitmap()->width();
    double at = 0;
    for (double t = 0; t < 1.5; t += 0.002) {
        advance(0.002);
        if (view.getBitmap()->width() < narrowest) {
            narrowest = view.getBitmap()->width();
            at = t + 0.002;
        }
    }
    // The first leg squeezes the body to 90% of SIZE.
    EXPECT_NEAR(narrowest, 0.9 * GuiPatient::SIZE, 1e-3);
    return at;
}

TEST_F(PatientView, IdlePacesDifferWithinTenPercent) {
    auto board = makeBoard();
    auto& hospital = *board->getObject();
    std::vector<double> legs;
    for (int i = 0; i < 6; ++i) {
        auto view = std::make_shared<GuiPatient>(patient(hospital, DiseaseType::YELLOW, 6), board.get());
        // The second argument to advance sets the step, so each step lands on one 0.002 s sample.
        legs.push_back(yellowLeg(*view, [this](double s) { advance(s, s); }));
        // Stops this view so its motion does not keep running while the following views are
        // sampled.
        view->stopIdleAnimation();
    }
    for (double leg : legs) {
        // Each leg lies between 0.9 and 1.1 s, that is 1 s varied by up to 10%, with 0.003 s of
        // slack for the sampling step.
        EXPECT_GE(leg, 0.9 - 0.003);
        EXPECT_LE(leg, 1.1 + 0.003);
    }
    // A spread of more than 0.004 s, two sampling steps, shows the six paces really differ rather
    // than being equal.
    EXPECT_GT(*std::max_element(legs.begin(), legs.end()) - *std::min_element(legs.begin(), legs.end()), 0.004);
}

TEST_F(PatientView, APurpleShadowKeepsSwingingAfterTheIdleMotionStops) {
    auto board = makeBoard();
    auto view = std::make_shared<GuiPatient>(patient(*board->getObject(), DiseaseType::PURPLE, 6), board.get());
    // 1.5 s at 30 frames a second moves the purple shadow's swing far enough that its alpha is
    // below 1.
    advance(1.5, 1.0 / 30);
    const double half = view->getShadow()->alpha();
    ASSERT_LT(half, 1);
    view->stopIdleAnimation();
    // Stopping the idle motion resets the body's alpha and the shadow's x, yet the shadow's alpha
    // keeps changing afterwards.
    EXPECT_EQ(view->getBitmap()->alpha(), 1);
    EXPECT_EQ(view->getShadow()->x(), 0);
    advance(0.3, 1.0 / 30);
    EXPECT_NE(view->getShadow()->alpha(), half);
    EXPECT_FALSE(view->isBusyIdleAnimation());
}

TEST_F(PatientView, AfterAWonGameEveryDrawnViewHops) {
    auto board = makeBoard();
    auto p = queueUp(*board, {DiseaseType::BROWN}, 5)[0];
    auto view = queueView(*board, p);
    auto& hospital = *board->getObject();
    // Adds enough cures that the next advancePhase wins the game, as the assert confirms.
    hospital.incCureCount(100);
    hospital.advancePhase();
    ASSERT_TRUE(hospital.getEndCondition().gameWon());

    std::vector<double> draws{0.5, 0.5};
    // Replaces the random source with exactly two draws of 0.5; draw must use both, which the
    // check on draws.empty() confirms.
    GuiPatient::unseededRandom = [&draws] {
        const double v = draws.front();
        draws.erase(draws.begin());
        return v;
    };
    view->draw();
    // Restored at once so no later draw pops from the emptied vector.
    GuiPatient::unseededRandom = nullptr;
    EXPECT_TRUE(draws.empty());
    EXPECT_TRUE(view->isBusyIdleAnimation());
    // A wait of 0.15, then legs of 0.18 up to -10.
    advance(0.15 + 0.18);
    // After the wait and the first leg, the body is at the top of the hop.
    EXPECT_NEAR(view->getBitmap()->y(), -10, 1e-6);
    advance(0.18);
    // The second leg, also 0.18 s, brings the body back to y 0.
    EXPECT_NEAR(view->getBitmap()->y(), 0, 1e-6);
}

TEST_F(PatientView, AfterALostGameTheViewsRest) {
    auto board = makeBoard();
    auto p = queueUp(*board, {DiseaseType::BROWN}, 5)[0];
    auto view = queueView(*board, p);
    board->getObject()->incDeathCount(100);
    board->getObject()->advancePhase();
    view->draw();
    // After a loss there is no idle motion: half a second later the body is still at y 0 and at
    // full width.
    EXPECT_FALSE(view->isBusyIdleAnimation());
    advance(0.5);
    EXPECT_EQ(view->getBitmap()->y(), 0);
    EXPECT_EQ(view->getBitmap()->width(), GuiPatient::SIZE);
}

TEST_F(PatientView, ClickIsTheCureAction) {
    auto board = makeBoard();
    auto p = queueUp(*board, {DiseaseType::RED}, 5)[0];
    auto view = queueView(*board, p);
    // click returns true when it performs the cure action.
    EXPECT_TRUE(view->click());
    EXPECT_FALSE(view->click());  // the action is spent for this turn
    // getPosition reports the view's own x and y, and the view's parent is the board.
    EXPECT_EQ(view->getPosition().x, view->x());
    EXPECT_EQ(view->getPosition().y, view->y());
    EXPECT_EQ(view->getParent(), board.get());
}

TEST_F(PatientView, FlavourTextByColour) {
    auto board = makeBoard();
    GuiPatient purple(patient(*board->getObject(), DiseaseType::PURPLE), board.get());
    // Only a prefix of the purple text and one phrase inside the brown text are checked.
    EXPECT_EQ(purple.getFlavourText().substr(0, 56), "These monsters originate in far off dark and misty mount");
    GuiPatient brown(patient(*board->getObject(), DiseaseType::BROWN), board.get());
    EXPECT_NE(brown.getFlavourText().find("these monster will attack heroes"), std::string::npos);
}

TEST_F(PatientView, IteratorOverAnEmptyQueueAndPastAForeignChild) {
    auto board = makeBoard();
    auto queue = board->getGuiPatientQueue();
    for (bool reverse : {false, true}) {
        // true runs front first and false back first; neither yields anything on an empty queue.
        auto it = queue->guiPatientIterator(reverse);
        EXPECT_FALSE(it.hasNext()) << reverse;
    }
    const auto patients = queueUp(*board, {DiseaseType::RED, DiseaseType::BLUE});
    // A foreign child between the two views and one at each end.
    queue->addChildAt(std::make_shared<platform::display::Sprite>(), 1);
    queue->addChildAt(std::make_shared<platform::display::Sprite>(), 0);
    queue->addChild(std::make_shared<platform::display::Sprite>());

    std::vector<std::shared_ptr<velmora::gl::Patient>> frontFirst, backFirst;
    // Only the two patient views are yielded. With reverse the order is the order they were
    // queued; without it the order is flipped.
    for (auto it = queue->guiPatientIterator(true); it.hasNext();) frontFirst.push_back(it.next()->getObject());
    for (auto it = queue->guiPatientIterator(); it.hasNext();) backFirst.push_back(it.next()->getObject());
    EXPECT_EQ(frontFirst, patients);
    EXPECT_EQ(backFirst, (std::vector<std::shared_ptr<velmora::gl::Patient>>{patients[1], patients[0]}));
}

}  // namespace
