#include <gtest/gtest.h>

#include <cmath>

#include "gui/board/BoardFixture.hpp"
#include "platform/display/Stage.hpp"

namespace {

using velmora::gl::DiseaseType;
using velmora::gui::GuiHospital;
using velmora::gui::GuiPatient;
using velmora::gui::GuiPatientQueue;

class QueueView : public game_test::BoardFixture {
protected:
    // y of every view, front first.
    static std::vector<double> ys(GuiPatientQueue& queue) {
        std::vector<double> out;
        for (auto it = queue.guiPatientIterator(true); it.hasNext();) out.push_back(it.next()->y());
        return out;
    }
    std::shared_ptr<GuiHospital> boardWith(int n) {
        auto board = makeBoard();
        queueUp(*board, std::vector<DiseaseType>(n, DiseaseType::GREEN), 6);
        return board;
    }
    // The queue view's design-area position of a view.
    static platform::geom::Point at(GuiHospital& board, const GuiPatient& view) {
        const auto& queue = *board.getGuiPatientQueue();
        return {board.x() + queue.x() + view.x(), board.y() + queue.y() + view.y()};
    }
};

TEST_F(QueueView, TwelvePatientsStandInALinearZigZag) {
    auto board = boardWith(12);
    auto queue = board->getGuiPatientQueue();
    EXPECT_EQ(queue->x(), (5 * 0.5 + 0.25) * 175 + 10);
    std::size_t k = 0;
    for (auto it = queue->guiPatientIterator(true); it.hasNext(); ++k) {
        auto view = it.next();
        EXPECT_NEAR(view->y(), -33.0 * k, 1e-9) << k;
        EXPECT_NEAR(view->x(), k % 2 == 0 ? 0 : 26.4, 1e-9) << k;
    }
    EXPECT_EQ(k, 12u);
}

TEST_F(QueueView, TheFisheyeSqueezesTheEndsOfALongColumn) {
    auto board = boardWith(13);
    auto queue = board->getGuiPatientQueue();
    auto y = ys(*queue);
    ASSERT_EQ(y.size(), 13u);
    for (int k = 0; k <= 9; ++k) EXPECT_NEAR(y[k], -33.0 * k, 1e-9) << k;
    EXPECT_NEAR(y[10], -349.4, 0.05);
    EXPECT_NEAR(y[11], -368.7, 0.05);
    EXPECT_NEAR(y[12], -371.5, 1e-9);

    // Ratio 1: the front squeezed, the back end at full spacing.
    queue->doScroll(10);
    ASSERT_EQ(queue->getScrollRatio(), 1);
    y = ys(*queue);
    EXPECT_NEAR(y[0], 0, 1e-9);
    EXPECT_NEAR(y[1], -2.8, 0.05);
    EXPECT_NEAR(y[2], -22.1, 0.05);
    EXPECT_NEAR(y[12], -371.5, 1e-9);

    // Twenty at ratio 0.5: both ends squeezed, the middle 33 apart.
    auto twenty = boardWith(20);
    auto q20 = twenty->getGuiPatientQueue();
    const double t = q20->visibleLength();
    const double e = 33 * 19;
    q20->doScroll(0.5 * e / t);
    ASSERT_NEAR(q20->getScrollRatio(), 0.5, 1e-9);
    y = ys(*q20);
    EXPECT_NEAR(y[0], 0, 1e-9);
    EXPECT_NEAR(y[19], -t, 1e-9);
    int spaced = 0;
    for (int k = 1; k < 20; ++k) {
        const double gap = y[k - 1] - y[k];
        if (std::abs(gap - 33) < 1e-6) ++spaced;
    }
    EXPECT_GE(spaced, 8);
    EXPECT_LT(y[0] - y[1], 33);
    EXPECT_LT(y[18] - y[19], 33);
}

TEST_F(QueueView, WheelAndDragStayWithinTheEnds) {
    auto board = boardWith(20);
    auto queue = board->getGuiPatientQueue();
    const auto front = at(*board, *queueView(*board, board->getObject()->getPatientQueue().first()));
    stage.driver.wheel(front.x + 600, front.y + 450, 5);  // positive delta lowers the ratio
    EXPECT_EQ(queue->getScrollRatio(), 0);
    stage.driver.wheel(front.x + 600, front.y + 450, -50);
    EXPECT_EQ(queue->getScrollRatio(), 1);

    // A drag up lowers it again and may leave the column.
    stage.press(front.x, front.y);
    EXPECT_TRUE(queue->isScrollDragging());
    stage.move(front.x, front.y - 100);
    const double partWay = queue->getScrollRatio();
    EXPECT_LT(partWay, 1);
    stage.move(front.x - 400, front.y - 2000);
    EXPECT_EQ(queue->getScrollRatio(), 0);
    stage.release(front.x - 400, front.y - 2000);
    EXPECT_FALSE(queue->isScrollDragging());
}

TEST_F(QueueView, ScrollingFewerThanTwoViewsDoesNothing) {
    for (int n : {0, 1}) {
        auto board = boardWith(n);
        auto queue = board->getGuiPatientQueue();
        queue->doScroll(1);
        queue->doScroll(-1);
        EXPECT_EQ(queue->getScrollRatio(), 0) << n;
        EXPECT_FALSE(std::isnan(queue->getScrollRatio()));
    }
}

// A scroll while the column still moves to its last layout is kept: the
// moves still running end where they are, not back at the old places.
TEST_F(QueueView, AScrollDuringTheColumnsMovesIsKept) {
    auto board = boardWith(13);
    auto queue = board->getGuiPatientQueue();
    queue->addNewPatients({patient(*board->getObject(), DiseaseType::RED)});
    advance(GuiHospital::getPhasePeriod() / 3, 0.01);
    queue->doScroll(10);
    const auto scrolled = ys(*queue);
    advance(2 * GuiHospital::getPhasePeriod(), 0.01);
    const auto settled = ys(*queue);
    ASSERT_EQ(settled.size(), 14u);
    for (std::size_t k = 0; k < settled.size(); ++k) EXPECT_NEAR(settled[k], scrolled[k], 1e-9) << k;
    EXPECT_NEAR(settled[13], -queue->visibleLength(), 1e-9);
}

TEST_F(QueueView, ArrivalsGrowInFromSixtyAbove) {
    auto board = boardWith(2);
    auto& model = board->getObject()->getPatientQueue();
    const double p = GuiHospital::getPhasePeriod();
    auto back = patient(*board->getObject(), DiseaseType::RED);
    board->getGuiPatientQueue()->addNewPatients({back});
    auto view = queueView(*board, back);
    EXPECT_EQ(board->getGuiPatientQueue()->getChildIndex(view.get()), 0);
    EXPECT_NEAR(view->y(), -66 - 60, 1e-9);
    EXPECT_EQ(view->scaleX(), 0);
    EXPECT_EQ(view->alpha(), 0);
    advance(p, 0.01);
    EXPECT_NEAR(view->y(), -66, 1e-6);
    EXPECT_NEAR(view->scaleX(), 1, 1e-6);
    EXPECT_NEAR(view->alpha(), 1, 1e-6);

    // One put back at the front grows in at the bottom of the column.
    auto kicked = patient(*board->getObject(), DiseaseType::BLUE);
    model.push(kicked);
    auto frontView = queueView(*board, kicked);
    EXPECT_EQ(board->getGuiPatientQueue()->getChildIndex(frontView.get()), 3);
    EXPECT_NEAR(frontView->y(), -60, 1e-9);
}

TEST_F(QueueView, AMoveRightAfterTheArrivalsDoesNotFreezeTheGrowIn) {
    auto board = boardWith(3);
    const double p = GuiHospital::getPhasePeriod();
    auto back = patient(*board->getObject(), DiseaseType::RED);
    board->getGuiPatientQueue()->addNewPatients({back});
    auto view = queueView(*board, back);
    advance(0.2 * p, 0.01);
    // The player cures someone at once: the column is laid out again.
    board->getGuiPatientQueue()->setQueuePositions();
    advance(2 * p, 0.01);
    EXPECT_NEAR(view->scaleX(), 1, 1e-6);
    EXPECT_NEAR(view->alpha(), 1, 1e-6);
}

TEST_F(QueueView, PopOutsideTheColumnIsTracedAndGivesNothing) {
    auto board = boardWith(2);
    auto queue = board->getGuiPatientQueue();
    EXPECT_EQ(queue->pop(2), nullptr);
    EXPECT_EQ(queue->pop(-1), nullptr);
    EXPECT_TRUE(traces.contains("GuiPatientQueue has non-GuiPatient child at pos 2"));
    EXPECT_TRUE(traces.contains("GuiPatientQueue has non-GuiPatient child at pos -1"));
    EXPECT_EQ(queue->numChildren(), 2);

    auto behind = queue->getChildAt(0);
    const double y = behind->y();
    auto popped = queue->pop(1);
    ASSERT_TRUE(popped);
    EXPECT_EQ(popped.get(), behind.get());
    EXPECT_NEAR(popped->x(), 26.4 + queue->x(), 1e-9);
    EXPECT_NEAR(popped->y(), y + queue->y(), 1e-9);
    EXPECT_EQ(queue->numChildren(), 1);
}

TEST_F(QueueView, AClickIsPassedDownTheColumnToTheViewWithinReach) {
    auto board = boardWith(30);
    auto queue = board->getGuiPatientQueue();
    // At ratio 0 the back end is squeezed: views lie on top of each other.
    std::vector<std::shared_ptr<GuiPatient>> frontFirst;
    for (auto it = queue->guiPatientIterator(true); it.hasNext();) frontFirst.push_back(it.next());
    auto target = frontFirst[20];
    const auto point = at(*board, *target);
    stage.click(point.x, point.y);
    ASSERT_EQ(clicked.size(), 1u);
    // The view at the pointer, or one just behind it within 22 units.
    const auto got = at(*board, *clicked[0]);
    EXPECT_LE(std::hypot(got.x - point.x, got.y - point.y), 22);
    EXPECT_LE(queue->getChildIndex(clicked[0].get()), queue->getChildIndex(frontFirst[0].get()));

    // Far off every centre but on the art of the back view: nobody.
    clicked.clear();
    auto backView = frontFirst.back();
    platform::events::MouseEvent far(platform::events::MouseEvent::CLICK);
    const auto backAt = at(*board, *backView);
    far.stageX = backAt.x + 600 + 30;
    far.stageY = backAt.y + 450;
    backView->dispatchEvent(far);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(QueueView, ADroppedBoardHearsNoPointerAndIsFreed) {
    auto& stageObject = stage.driver.stage();
    ASSERT_FALSE(stageObject.hasEventListener(platform::events::MouseEvent::MOUSE_MOVE));
    std::weak_ptr<GuiHospital> weakBoard;
    std::weak_ptr<GuiPatientQueue> weakQueue;
    {
        auto board = boardWith(20);
        weakBoard = board;
        weakQueue = board->getGuiPatientQueue();
        EXPECT_TRUE(stageObject.hasEventListener(platform::events::MouseEvent::MOUSE_MOVE));
        EXPECT_TRUE(stageObject.hasEventListener(platform::events::MouseEvent::MOUSE_UP));
        advance(0.5, 1.0 / 30);  // idle motions and layouts in flight
        stage.scene->removeChild(board.get());
    }
    // Freed with its tweens still running, and its stage listeners gone.
    EXPECT_TRUE(weakBoard.expired());
    EXPECT_TRUE(weakQueue.expired());
    EXPECT_FALSE(stageObject.hasEventListener(platform::events::MouseEvent::MOUSE_MOVE));
    EXPECT_FALSE(stageObject.hasEventListener(platform::events::MouseEvent::MOUSE_UP));
    // Pointer moves and further frames touch nothing of it (the sanitizer
    // build would catch any use).
    stage.press(300, 0);
    stage.move(300, -200);
    stage.release(300, -200);
    advance(1, 1.0 / 30);
}

}  // namespace
