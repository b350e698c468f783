/*
 * Tests the hand view GuiTableau on a BoardFixture board: where dealt rooms stand and in what
 * order, the staggered slide-in of a deal and slide-out of a discard, which view a press picks,
 * and the bounds the hand reports. makeHand puts the hand in the scene and records each
 * click-handler call in roomClicks and each mouseDown call in pressed. The timing checks scale
 * with GuiHospital::getPhasePeriod, and they use settle and advance from BoardFixture to run time
 * forward.
 */
#include <gtest/gtest.h>

#include "gui/board/BoardFixture.hpp"
#include "velmora/gui/GuiTableau.hpp"

namespace {

using velmora::gl::DiseaseType;
using velmora::gl::Room;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::BoostShape;
using velmora::gl::rooms::BoostType;
using velmora::gl::rooms::Ward;
using velmora::gui::GuiHospital;
using velmora::gui::GuiRoom;
using velmora::gui::GuiTableau;

class HandView : public game_test::BoardFixture {
protected:
    std::shared_ptr<GuiTableau> makeHand(GuiHospital& board) {
        auto hand = std::make_shared<GuiTableau>(
            board.getObject().get(), &board,
            [this](const std::shared_ptr<GuiRoom>& view, platform::events::MouseEvent&) { roomClicks.push_back(view); },
            group);
        // The hand stands at (460, -390) in the design area.
        hand->setX(460);
        hand->setY(-390);
        stage.scene->addChild(hand);
        hand->mouseDown = [this](const std::shared_ptr<GuiRoom>& view) { pressed.push_back(view); };
        return hand;
    }
    // Keeps only GuiRoom children, so the background at child 0 is skipped; views come in child
    // order.
    static std::vector<std::shared_ptr<GuiRoom>> roomViews(const GuiTableau& hand) {
        std::vector<std::shared_ptr<GuiRoom>> out;
        for (const auto& child : hand.children()) {
            if (auto view = std::dynamic_pointer_cast<GuiRoom>(child)) out.push_back(view);
        }
        return out;
    }
    void pressAt(GuiTableau& hand, double x, double y) {
        platform::events::MouseEvent event(platform::events::MouseEvent::MOUSE_DOWN);
        // Design-area to stage coordinates by adding the centre (600, 450) of the 1200 x 900 area,
        // which assumes the stage shows that area unscaled.
        event.stageX = x + 600;
        event.stageY = y + 450;
        hand.eventMouseDown(event);
    }

    std::vector<std::shared_ptr<GuiRoom>> roomClicks;
    std::vector<std::shared_ptr<GuiRoom>> pressed;
};

TEST_F(HandView, SixRoomsStandInTheirPlacesWardsFirst) {
    auto board = makeBoard();
    auto hand = makeHand(*board);
    const std::vector<std::shared_ptr<Room>> rooms{
        std::make_shared<Booster>(BoostType::CAPACITY, BoostShape::ROW),
        std::make_shared<Ward>(DiseaseType::BLUE),
        std::make_shared<Booster>(BoostType::WAITING, std::nullopt),
        std::make_shared<Ward>(DiseaseType::YELLOW),
        std::make_shared<Ward>(DiseaseType::RED),
        std::make_shared<Booster>(BoostType::CURERATE, BoostShape::ADJACENT)};
    hand->addRooms(rooms);
    settle();
    const auto views = roomViews(*hand);
    ASSERT_EQ(views.size(), 6u);
    EXPECT_EQ(hand->getChildAt(0), hand->getBackground());
    // Wards before boosters; among the wards yellow, red, then blue.
    const std::vector<std::shared_ptr<Room>> expected{rooms[3], rooms[4], rooms[1], rooms[2], rooms[5], rooms[0]};
    // Alternate views step 8.75 right; each row steps 132.5 down, so the sixth view sits at 5 *
    // 132.5 = 662.5.
    const double places[6][2] = {{0, 0}, {8.75, 132.5}, {0, 265}, {8.75, 397.5}, {0, 530}, {8.75, 662.5}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(views[i]->getObject(), expected[i]) << i;
        EXPECT_NEAR(views[i]->x(), places[i][0], 1e-6) << i;
        EXPECT_NEAR(views[i]->y(), places[i][1], 1e-6) << i;
    }
    // 1 means the first room sorts first: yellow comes before red.
    EXPECT_EQ(hand->compareRooms(*rooms[3], *rooms[4]), 1);
    EXPECT_EQ(hand->compareRooms(*rooms[4], *rooms[3]), -1);
    EXPECT_EQ(hand->compareRooms(*rooms[4], *rooms[4]), 0);
}

TEST_F(HandView, AFourRoomHandStepsBy19875AndKeepsTheBackgroundOfSix) {
    auto board = makeBoard();
    auto hand = makeHand(*board);
    // A level's hand of four; the starting deal brings one ward of each
    // colour, so the last two go on past the column's end.
    hand->getObject()->init(4);
    settle();
    const auto views = roomViews(*hand);
    ASSERT_EQ(views.size(), 6u);
    // Four rooms step 198.75 apart instead of 132.5; the fifth view lands at 4 * 198.75 = 795 and
    // the sixth starts a new column at (-198.75, 0).
    const double places[6][2] = {{0, 0}, {8.75, 198.75}, {0, 397.5}, {8.75, 596.25}, {0, 795}, {-198.75, 0}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(views[i]->x(), places[i][0], 1e-6) << i;
        EXPECT_NEAR(views[i]->y(), places[i][1], 1e-6) << i;
    }
    // The background keeps the size for six rooms: 178.75 = 170 + the 8.75 stagger, 812.5 = 662.5
    // + 75 above and below, starting at (-85, -75).
    EXPECT_NEAR(hand->getBackground()->height(), 812.5, 1e-6);
    EXPECT_NEAR(hand->getBackground()->width(), 178.75, 1e-6);
    EXPECT_EQ(hand->getBackground()->x(), -85);
    EXPECT_EQ(hand->getBackground()->y(), -75);
}

TEST_F(HandView, DealtRoomsSlideInAfterSixToElevenTenthsOfAPeriod) {
    auto board = makeBoard();
    auto hand = makeHand(*board);
    const double p = GuiHospital::getPhasePeriod();
    hand->getObject()->init(6);
    const auto views = roomViews(*hand);
    ASSERT_EQ(views.size(), 6u);
    std::vector<double> startX;
    for (const auto& view : views) startX.push_back(view->x());
    // Each view starts 350 right of its resting x.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(startX[i], (i % 2 ? 8.75 : 0) + 350, 1e-9) << i;

    double t = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        // View i starts moving at (0.5 + 0.1 * (i + 1)) of a period: 0.6 for the first, 1.1 for
        // the sixth.
        const double start = p * (0.1 * (i + 1) + 0.5);
        // Two milliseconds before its start the view has not moved; two after, it has moved left.
        // t keeps the time already run.
        advance(start - 0.002 - t, 0.0005);
        EXPECT_NEAR(views[i]->x(), startX[i], 1e-9) << i;
        advance(0.004, 0.0005);
        EXPECT_LT(views[i]->x(), startX[i]) << i;
        t = start + 0.002;
    }
    // One more period brings the last view to rest at its x of 8.75.
    advance(p, 0.01);
    EXPECT_NEAR(views[5]->x(), 8.75, 1e-6);
}

TEST_F(HandView, DrawDiscardsTheOldRoomsATenthOfAPeriodApart) {
    auto board = makeBoard();
    auto hand = makeHand(*board);
    const double p = GuiHospital::getPhasePeriod();
    hand->getObject()->init(6);
    settle();
    const auto old = roomViews(*hand);
    std::vector<platform::geom::Point> at;
    // Positions in scene coordinates, since discarded views move to the scene and must stay where
    // they were shown.
    for (const auto& view : old) at.push_back({view->x() + hand->x(), view->y() + hand->y()});

    // A new deal replaces the hand; the old views go to the scene just above the hand, the first
    // on top.
    ASSERT_TRUE(hand->getObject()->fillTableauRandom());
    const int handIndex = stage.scene->getChildIndex(hand.get());
    for (std::size_t n = 0; n < old.size(); ++n) {
        EXPECT_EQ(old[n]->parent(), stage.scene.get());
        EXPECT_NEAR(old[n]->x(), at[n].x, 1e-9);
        // Each later one lies beneath the earlier ones, all just above the hand.
        EXPECT_EQ(stage.scene->getChildIndex(old[n].get()), handIndex + static_cast<int>(old.size() - n));
    }
    EXPECT_EQ(roomViews(*hand).size(), 6u);  // the new hand

    double t = 0;
    for (std::size_t n = 1; n < old.size(); ++n) {
        // Old view n leaves at 0.1 * n of a period; view 0 leaves at once, so the loop starts at
        // 1.
        const double start = p * 0.1 * n;
        advance(start - 0.002 - t, 0.0005);
        EXPECT_NEAR(old[n]->x(), at[n].x, 1e-9) << n;
        advance(0.004, 0.0005);
        EXPECT_GT(old[n]->x(), at[n].x) << n;
        t = start + 0.002;
    }
    // The last leaves half a period after the first and ends a period later.
    advance(p * 0.5 + p - t - 0.002, 0.0005);
    EXPECT_EQ(old[5]->parent(), stage.scene.get());
    // Two milliseconds before its end the last view is about 175 right and at half scale; four
    // milliseconds later every old view is detached.
    EXPECT_NEAR(old[5]->x(), at[5].x + 175, 3);
    EXPECT_NEAR(old[5]->scaleX(), 0.5, 0.01);
    advance(0.004, 0.0005);
    for (const auto& view : old) EXPECT_EQ(view->parent(), nullptr);
}

TEST_F(HandView, APressPicksTheUpperViewOnAnOverlapAndNothingOnAnEdge) {
    auto board = makeBoard();
    auto hand = makeHand(*board);
    hand->getObject()->init(6);
    settle();
    const auto views = roomViews(*hand);
    // Rooms 1 and 2 overlap between y 62.5 and 70 of the hand.
    const double h = views[0]->height();
    // A view is taller than the 132.5 step, so neighbours overlap.
    ASSERT_GT(views[0]->y() + h / 2, views[1]->y() - views[1]->height() / 2);
    const double overlapY = (views[0]->y() + h / 2 + views[1]->y() - views[1]->height() / 2) / 2;
    // x 4.375 lies halfway between the staggered x's 0 and 8.75, inside both views; views[1] is
    // later in the child list and drawn above, so it wins.
    pressAt(*hand, hand->x() + 4.375, hand->y() + overlapY);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], views[1]);

    // Exactly on the left edge of the first room: nothing.
    pressed.clear();
    // A point exactly on the left edge is outside; 0.01 past it is inside.
    pressAt(*hand, hand->x() + views[0]->x() - views[0]->width() / 2, hand->y() + views[0]->y() - 30);
    EXPECT_TRUE(pressed.empty());
    pressAt(*hand, hand->x() + views[0]->x() - views[0]->width() / 2 + 0.01, hand->y() + views[0]->y() - 30);
    EXPECT_EQ(pressed.size(), 1u);

    // A click on a room view reaches the click handler with that view.
    stage.click(hand->x() + views[3]->x(), hand->y() + views[3]->y());
    ASSERT_FALSE(roomClicks.empty());
    EXPECT_EQ(roomClicks.back(), views[3]);
}

TEST_F(HandView, TheBoundsLeaveTheRoomsOut) {
    auto board = makeBoard();
    auto hand = makeHand(*board);
    // The empty hand's bounds are the background's.
    const auto empty = hand->getRect(stage.scene.get());
    hand->getObject()->init(6);
    settle();
    const auto before = roomViews(*hand);
    const auto bounds = hand->getRect(stage.scene.get());
    // Dealing leaves the bounds unchanged: x at the hand's x - 85, width 178.75.
    EXPECT_NEAR(bounds.x, empty.x, 1e-6);
    EXPECT_NEAR(bounds.width, empty.width, 1e-6);
    EXPECT_NEAR(bounds.height, empty.height, 1e-6);
    EXPECT_NEAR(bounds.x, hand->x() - 85, 1e-6);
    EXPECT_NEAR(bounds.width, 178.75, 1e-6);
    EXPECT_EQ(roomViews(*hand).size(), before.size());
    // The same through the display object the hand is, with a room far off.
    before.front()->setX(2000);
    const platform::display::DisplayObject& shown = *hand;
    EXPECT_NEAR(shown.getRect(stage.scene.get()).width, 178.75, 1e-6);
    // The highlight spans the background's 812.5 height from 75 above the hand.
    const auto highlight = hand->getHighlightRect(stage.scene.get());
    EXPECT_NEAR(highlight.y, hand->y() - 75, 1e-6);
    EXPECT_NEAR(highlight.height, 812.5, 1e-6);
}

}  // namespace
