#include <gtest/gtest.h>

#include <optional>

#include "gui/board/BoardStage.hpp"
#include "velmora/gui/GuiEdge.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/HallwayTarget.hpp"

namespace board_test {
namespace {

using platform::geom::Point;
using velmora::gui::GuiEdge;
using velmora::gui::HallwayTarget;

// The board stands at (-152.5, 0): design-area x = board x - 152.5.
constexpr double BX = -152.5;

class GuiHospitalGeometry : public ::testing::Test {
protected:
    BoardStage stage;
};

TEST_F(GuiHospitalGeometry, CellCentresAndRoomViewsStandOnThem) {
    auto board = stage.board();
    struct Case {
        int x, y;
        double cx, cy;
    };
    for (const Case& c : {Case{0, 0, -350, -350}, Case{4, 4, 350, 350}, Case{2, 2, 0, 0}, Case{4, 0, 350, -350},
                          Case{1, 3, -175, 175}}) {
        const Point p = board->cellCentre(c.x, c.y);
        EXPECT_DOUBLE_EQ(p.x, c.cx) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(p.y, c.cy) << c.x << "," << c.y;
    }
    ASSERT_EQ(board->getRooms().size(), 25u);
    for (const auto& view : board->getRooms()) {
        const Point p = board->cellCentre(view->placeAtX, view->placeAtY);
        EXPECT_DOUBLE_EQ(view->x(), p.x);
        EXPECT_DOUBLE_EQ(view->y(), p.y);
    }
}

TEST_F(GuiHospitalGeometry, EdgeViewsStandOnEdgeCentres) {
    auto board = stage.board();
    // 5 x 6 horizontal and 6 x 5 vertical edges, each with a line and a floor.
    ASSERT_EQ(board->getEdges().size(), 60u);
    ASSERT_EQ(board->getEdgeFloors().size(), 60u);
    int checked = 0;
    for (const auto& list : {board->getEdges(), board->getEdgeFloors()}) {
        for (const auto& edge : list) {
            const int x = edge->getGridX();
            const int y = edge->getGridY();
            const double ex = edge->isHorizontal() ? x * 175 - 437.5 + 87.5 : x * 175 - 437.5;
            const double ey = edge->isHorizontal() ? y * 175 - 437.5 : y * 175 - 437.5 + 87.5;
            EXPECT_DOUBLE_EQ(edge->x(), ex);
            EXPECT_DOUBLE_EQ(edge->y(), ey);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 120);
    // Spot checks of the table's corners.
    const auto& first = *board->getEdges().front();
    EXPECT_TRUE(first.isHorizontal());
    EXPECT_DOUBLE_EQ(first.x(), -350);
    EXPECT_DOUBLE_EQ(first.y(), -437.5);
}

TEST_F(GuiHospitalGeometry, QueueBackdropAndBorderPlaces) {
    auto board = stage.board();
    const Point queue = board->queuePosition();
    EXPECT_DOUBLE_EQ(queue.x, 491.25);
    EXPECT_DOUBLE_EQ(queue.y, 0);
    const auto& backdrop = *board->getQueueBackdrop();
    EXPECT_NEAR(backdrop.x(), 372.45, 1e-9);
    EXPECT_DOUBLE_EQ(backdrop.y(), -437.5);
    EXPECT_NEAR(backdrop.width(), 176, 1e-9);
    EXPECT_NEAR(backdrop.height(), 481.5, 1e-9);
    const auto& border = *board->getBorder();
    EXPECT_DOUBLE_EQ(border.x(), -447.5);
    EXPECT_DOUBLE_EQ(border.y(), -450);
    EXPECT_NEAR(border.width(), 1200, 1e-9);
    EXPECT_NEAR(border.height(), 900, 1e-9);
    // In the design area the border covers exactly the 1200 x 900 area.
    const auto bounds = border.getRect(stage.scene.get());
    EXPECT_NEAR(bounds.x, -600, 1e-9);
    EXPECT_NEAR(bounds.y, -450, 1e-9);
}

TEST_F(GuiHospitalGeometry, StackingOfTheBoardsChildren) {
    auto board = stage.board();
    // 25 tiles plus the empty plots lie beneath the rest.
    const int ground = 25 + static_cast<int>(board->getEmptyMap().size());
    EXPECT_EQ(board->getChildIndex(board->getQueueBackdrop().get()), ground);
    EXPECT_EQ(board->getChildIndex(board->getBorder().get()), ground + 1);
    EXPECT_EQ(board->getChildIndex(board->getFloorContainer().get()), ground + 2);
    EXPECT_EQ(board->getChildIndex(board->getEdgeContainer().get()), ground + 3);
    EXPECT_EQ(board->getChildIndex(board->getGuiPatientQueue().get()), ground + 4);
    // Room views on top: column by column, the bottom row first.
    EXPECT_EQ(board->getChildIndex(board->getRooms().front().get()), ground + 5);
    EXPECT_EQ(board->getRooms().front()->placeAtX, 0);
    EXPECT_EQ(board->getRooms().front()->placeAtY, 4);
    EXPECT_EQ(board->getRooms().back()->placeAtX, 4);
    EXPECT_EQ(board->getRooms().back()->placeAtY, 0);
}

TEST_F(GuiHospitalGeometry, RoomIndexAtPoint) {
    auto board = stage.board();
    struct Case {
        double x, y;  // design area
        int cx, cy;
    };
    const Case cases[] = {
        {BX, 0, 2, 2},                       // the grid's centre
        {BX - 437.5 + 1, -437.5 + 1, 0, 0},  // just inside the top-left corner
        {BX + 437.5 - 1, 437.5 - 1, 4, 4},   // just inside the bottom-right corner
        {BX - 437.5 - 100, 0, 0, 2},         // 100 left of the grid: -0.57 truncates to column 0
        {BX - 437.5 - 200, 0, -1, 2},        // more than a cell left: negative
        {BX + 437.5 + 1, 0, 5, 2},           // right of the grid
        {BX, -449, 2, 0},                    // top of the design area, above the grid: row 0
        {BX, 449, 2, 5},                     // bottom of the design area, below the grid
        {-599, -449, 0, 0},                  // the design area's top-left corner
    };
    for (const Case& c : cases) {
        const Point p = board->getRoomIndexAtPoint({c.x, c.y});
        EXPECT_EQ(p.x, c.cx) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.cy) << c.x << "," << c.y;
    }
}

TEST_F(GuiHospitalGeometry, RoomIndexOfPointsInTheLetterbox) {
    // A wide window: the design area is letterboxed with bars left and right.
    velmora::VelmoraMain::main(std::make_shared<game_test::RecordingSoundOutput>());
    stage.driver.resizeWindow(1600, 900);
    stage.driver.step();
    auto board = std::make_shared<GuiHospital>("LETTERBX", "test", nullptr);
    board->setX(-152.5);
    int gotX = 99;
    int gotY = 99;
    board->mouseUpOnIndex = [&](int x, int y) {
        gotX = x;
        gotY = y;
    };
    auto& main = *velmora::VelmoraMain::instance;
    struct Case {
        double stageX, stageY;
        int cx, cy;
    };
    // Bars of 200 pixels: stage x 0..200 is the left bar.
    const Case cases[] = {
        {main.xo + (600 - 152.5) * main.sf, main.yo + 450 * main.sf, 2, 2},  // the grid's centre
        {10, 450, -1, 2},                                                    // inside the left bar
        {1590, 450, 7, 2},                                                   // inside the right bar
    };
    for (const Case& c : cases) {
        platform::events::MouseEvent up(platform::events::MouseEvent::MOUSE_UP);
        up.stageX = c.stageX;
        up.stageY = c.stageY;
        board->eventMouseUp(up);
        EXPECT_EQ(gotX, c.cx) << c.stageX;
        EXPECT_EQ(gotY, c.cy) << c.stageX;
    }
}

TEST_F(GuiHospitalGeometry, HallwayFromPoint) {
    auto board = stage.board();
    // The lobby's four sides are hallways: horizontal (4, 2), (4, 3),
    // vertical (4, 2), (5, 2).
    struct Case {
        const char* what;
        double x, y;  // board coordinates
        std::optional<HallwayTarget> want;
    };
    const Case cases[] = {
        {"cell centre", 0, 0, std::nullopt},
        {"grid point", -87.5, -87.5, std::nullopt},
        {"just above a cell's centre", 0, -10, HallwayTarget{true, 2, 2, false}},
        {"just under the top side of the cell left of the lobby", 175, -82.5, HallwayTarget{true, 3, 2, true}},
        {"just left of a cell's centre", -10, 0, HallwayTarget{false, 2, 2, false}},
        {"the left side of the cell left of the lobby", 92.5, 0, HallwayTarget{false, 3, 2, false}},
        {"the left side of the cell above the lobby", 267.5, -175, HallwayTarget{false, 4, 1, true}},
        {"the top side of the cell above the lobby", 350, -257.5, HallwayTarget{true, 4, 1, false}},
        {"on the lobby's top hallway", 350, -87.5 + 5, HallwayTarget{true, 4, 2, false}},
        {"on the lobby's left hallway", 262.5 + 5, 0, HallwayTarget{false, 4, 2, false}},
        {"outside the grid, left", -437.5 - 10, 0, std::nullopt},
        {"outside the grid, below", 0, 437.5 + 10, std::nullopt},
        {"100 left of the grid", -537.5, 0, std::nullopt},
        {"the grid's bottom border", 10, 437.5, HallwayTarget{true, 2, 5, false}},
    };
    for (const Case& c : cases) {
        const auto got = board->getHallwayFromPoint({c.x + BX, c.y});
        EXPECT_EQ(got, c.want) << c.what;
    }
}

}  // namespace
}  // namespace board_test
