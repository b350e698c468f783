/*
 * Tests placing rooms and hallways on a board built by BoardStage. A placed view becomes the
 * board's top child, lands above its cell at 1.2 scale and settles over one phase period. The
 * empty or replaced view it displaces leaves the room list at once but stays a child until its
 * fade ends. viewAt and expectOneViewPerCell read the board back: the view at a cell, and one view
 * per cell, each a child of the board and showing the model's room there. The fixture sets the
 * phase period to 0.3, which the tests count as nine frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gui/board/BoardStage.hpp"
#include "velmora/gl/Phases.hpp"

namespace board_test {
namespace {

// The phases of one turn after an action, back to the next action.
void finishTurn(velmora::gl::Hospital& model) {
    // The do-while advances at least once, so calling this right after an action first moves past
    // the action phase. It stops on ACTION, or on GAMEOVER so a lost level cannot loop forever.
    do {
        model.advancePhase();
        model.performPhase();
    } while (model.getPhase() != velmora::gl::Phases::ACTION && model.getPhase() != velmora::gl::Phases::GAMEOVER);
}

// Linear search of the room list; null when no view stands at the cell, so callers assert before
// using the result.
std::shared_ptr<GuiRoom> viewAt(const GuiHospital& board, int x, int y) {
    for (const auto& v : board.getRooms()) {
        if (v->placeAtX == x && v->placeAtY == y) return v;
    }
    return nullptr;
}

// The set catches a cell shown twice; 25 distinct cells on the five-by-five grid means every cell
// has exactly one view.
void expectOneViewPerCell(const GuiHospital& board) {
    std::set<std::pair<int, int>> cells;
    for (const auto& v : board.getRooms()) {
        EXPECT_TRUE(cells.insert({v->placeAtX, v->placeAtY}).second) << v->placeAtX << "," << v->placeAtY;
        EXPECT_EQ(v->parent(), &board);
        // The cell's model room is the view's.
        EXPECT_EQ(board.getObject()->getRoom(v->placeAtX, v->placeAtY), v->getObject());
    }
    EXPECT_EQ(cells.size(), 25u);
}

class GuiHospitalPlaceRoom : public ::testing::Test {
protected:
    // Runs after the stage member is built and before each test body; the frame counts below rely
    // on a 0.3 period.
    GuiHospitalPlaceRoom() { GuiHospital::setPhasePeriod(0.3); }
    BoardStage stage;
};

TEST_F(GuiHospitalPlaceRoom, TheRoomFallsInAndTheEmptyCellsViewFadesThenGoes) {
    auto board = stage.board();
    auto empty = viewAt(*board, 3, 1);
    ASSERT_TRUE(empty);
    ASSERT_FALSE(empty->getObject());
    auto view = std::make_shared<GuiRoom>(ward(DiseaseType::RED), board.get());
    ASSERT_TRUE(board->placeRoom(3, 1, view));

    EXPECT_EQ(view->parent(), board.get());
    EXPECT_EQ(board->getChildIndex(view.get()), board->numChildren() - 1);
    EXPECT_EQ(view->placeAtX, 3);
    EXPECT_EQ(view->placeAtY, 1);
    // Cell (3, 1) centres at 3 * 175 - 350 = 175 and 1 * 175 - 350 = -175; the view starts 87.5
    // higher at 1.2 scale and drops onto it.
    EXPECT_DOUBLE_EQ(view->x(), 175);
    EXPECT_DOUBLE_EQ(view->y(), -175 - 87.5);
    EXPECT_DOUBLE_EQ(view->scaleX(), 1.2);
    // The old view is out of the list at once, still shown while it fades.
    EXPECT_EQ(std::count(board->getRooms().begin(), board->getRooms().end(), empty), 0);
    EXPECT_EQ(empty->parent(), board.get());
    expectOneViewPerCell(*board);

    // Four of the nine frames in, the old view is mid-fade: partly transparent and still attached.
    stage.run.frames(4);
    EXPECT_GT(empty->alpha(), 0);
    EXPECT_LT(empty->alpha(), 1);
    EXPECT_EQ(empty->parent(), board.get());
    // At the period's end the old view is detached and the new one rests on its cell at scale 1.
    stage.run.frames(5);  // one period: 9 frames
    EXPECT_EQ(empty->parent(), nullptr);
    EXPECT_DOUBLE_EQ(view->y(), -175);
    EXPECT_DOUBLE_EQ(view->scaleX(), 1);
    EXPECT_DOUBLE_EQ(view->scaleY(), 1);
}

TEST_F(GuiHospitalPlaceRoom, ReplacingARoomFadesTheReplacedView) {
    auto board = stage.board();
    auto first = std::make_shared<GuiRoom>(ward(DiseaseType::RED), board.get());
    ASSERT_TRUE(board->placeRoom(3, 1, first));
    // Run the first placement's turn back to the next action and let its animation end, so the
    // second placement starts from a settled board.
    finishTurn(*board->getObject());
    stage.run.frames(10);
    auto second = std::make_shared<GuiRoom>(ward(DiseaseType::BLUE), board.get());
    ASSERT_TRUE(board->placeRoom(3, 1, second));
    expectOneViewPerCell(*board);
    EXPECT_EQ(std::count(board->getRooms().begin(), board->getRooms().end(), first), 0);
    EXPECT_EQ(first->parent(), board.get());
    stage.run.frames(9);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(viewAt(*board, 3, 1), second);
}

TEST_F(GuiHospitalPlaceRoom, ARefusedPlacementChangesNothing) {
    auto board = stage.board();
    // List, child count and the model's grid text are snapshotted, so the checks below show a
    // refused placement leaves all three as they were.
    const auto roomsBefore = board->getRooms();
    const int childrenBefore = board->numChildren();
    const std::string gridBefore = board->getObject()->getGridText();
    auto view = std::make_shared<GuiRoom>(ward(DiseaseType::RED), board.get());
    // No hallway near (0, 0); the lobby's cell is permanent.
    EXPECT_FALSE(board->placeRoom(0, 0, view));
    EXPECT_FALSE(board->placeRoom(4, 2, view));
    EXPECT_EQ(board->getRooms(), roomsBefore);
    EXPECT_EQ(board->numChildren(), childrenBefore);
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_EQ(board->getObject()->getGridText(), gridBefore);
    // The view keeps its unplaced marker of -1.
    EXPECT_EQ(view->placeAtX, -1);
}

TEST_F(GuiHospitalPlaceRoom, EveryOtherViewGetsItsBoosterEffectsRefreshed) {
    auto board = stage.board();
    // (3, 1) is next to the lobby; its neighbours (2, 1), (3, 0) and (3, 2)
    // are empty cells.
    auto view = std::make_shared<GuiRoom>(booster(BoostType::CURERATE, BoostShape::ADJACENT), board.get());
    ASSERT_TRUE(board->placeRoom(3, 1, view));
    // An ADJACENT cure-rate booster gives each neighbouring cell a background cure rate of 3,
    // drawn as three icons.
    for (auto [x, y] : {std::pair{2, 1}, {3, 0}, {3, 2}}) {
        auto v = viewAt(*board, x, y);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->getBackgroundCureRate(), 3) << x << "," << y;
        EXPECT_EQ(v->getCureGfx()->numChildren(), 3) << x << "," << y;
    }
    // (1, 1) is two cells from (3, 1), outside the booster's area.
    EXPECT_EQ(viewAt(*board, 1, 1)->getBackgroundCureRate(), 0);
    // The replaced empty view is not refreshed: it is on its way out.
}

TEST_F(GuiHospitalPlaceRoom, HallwaysAndTheLobbyView) {
    auto board = stage.board();
    ASSERT_TRUE(board->getGuiLobby());
    EXPECT_EQ(board->getGuiLobby()->placeAtX, 4);
    EXPECT_EQ(board->getGuiLobby()->placeAtY, 2);
    EXPECT_FALSE(board->placeHallway(true, 0, 0));  // nothing to join
    // The top side of (3, 2) shares a grid point with the lobby's top hallway, so it joins.
    ASSERT_TRUE(board->placeHallway(true, 3, 2));
    EXPECT_TRUE(board->getObject()->getHorizontalEdges()[3][2].isHallway);

    // withRooms false skips addInitialRooms, which leaves no lobby view.
    auto bare = stage.board("BOARDSEE", {}, false);
    EXPECT_EQ(bare->getGuiLobby(), nullptr);
}

}  // namespace
}  // namespace board_test
