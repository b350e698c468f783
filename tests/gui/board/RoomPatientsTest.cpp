/*
 * Tests how GuiRoom holds patient views. Views walk in from the board over one phase period into
 * slots, slot 0 at x -44 and slot 1 at x 0. A popped or cured view returns to the board at the
 * same screen position, a removed view is detached entirely, and the remaining views are laid out
 * again. Measuring the room leaves its patients out. The helpers below create a view on the board
 * (walker) and then let the room adopt it (fill).
 */
#include <gtest/gtest.h>

#include "gui/board/BoardFixture.hpp"
#include "velmora/gui/RoomPatientIterator.hpp"

namespace {

using velmora::gl::DiseaseType;
using velmora::gl::rooms::Ward;
using velmora::gui::GuiHospital;
using velmora::gui::GuiPatient;
using velmora::gui::GuiRoom;

class RoomPatients : public game_test::BoardFixture {
protected:
    // Collects the views in the order the room's iterator yields them.
    static std::vector<std::shared_ptr<GuiPatient>> inRoom(const GuiRoom& room) {
        std::vector<std::shared_ptr<GuiPatient>> out;
        for (auto it = room.guiPatientIterator(); it.hasNext();) out.push_back(it.next());
        return out;
    }
    // A view of a new patient of the ward, standing on the board at (x, y).
    std::shared_ptr<GuiPatient> walker(GuiHospital& board, Ward& ward, double x, double y, int health = 3) {
        // The patient takes the ward's disease and is added to the ward model, and its view starts
        // on the board at (x, y) so the room has somewhere to walk it from.
        auto p = patient(*board.getObject(), ward.getDiseaseType(), health);
        ward.addPatient(p);
        auto view = std::make_shared<GuiPatient>(p, &board);
        board.addChild(view);
        view->setX(x);
        view->setY(y);
        return view;
    }
    // Three beds, filled one walk-in after the other with patients of these
    // healths.
    std::vector<std::shared_ptr<GuiPatient>> fill(GuiHospital& board, Ward& ward, GuiRoom& room,
                                                  const std::vector<int>& healths) {
        // Raises the capacity by exactly the shortfall to three beds; a ward with 2 beds gains 1.
        ward.increaseCapacity(3 - ward.getCapacity());
        std::vector<std::shared_ptr<GuiPatient>> views;
        for (int health : healths) {
            views.push_back(walker(board, ward, 0, 0, health));
            // Each view is adopted and settled before the next one, so the views take slots 0, 1
            // and 2 in order.
            room.addPatient(views.back());
            settle();
        }
        return views;
    }
};

TEST_F(RoomPatients, TwoPatientsEnteringAnEmptyWardInOnePhaseGetSlotsZeroAndOne) {
    auto ward = std::make_shared<Ward>(DiseaseType::BLUE);  // two beds
    auto board = makeBoard({{1, 1, ward}});
    auto room = roomAt(*board, 1, 1);
    // A walk-in takes one phase period.
    const double p = GuiHospital::getPhasePeriod();
    auto first = walker(*board, *ward, 400, 0);
    auto second = walker(*board, *ward, 400, -33);
    room->addPatient(first);
    room->addPatient(second);  // its slot is taken while the first still walks
    // Both views count as pending until their walks end.
    EXPECT_EQ(room->getPatientsToAdd(), 2);
    advance(p / 2, 0.01);
    // Halfway through the walk, the first view is still a child of the board.
    EXPECT_EQ(first->parent(), board.get());
    // A little past the full period, both views have arrived.
    advance(p / 2 + 0.01, 0.01);
    EXPECT_EQ(room->getPatientsToAdd(), 0);
    EXPECT_EQ(inRoom(*room), (std::vector<std::shared_ptr<GuiPatient>>{first, second}));
    // Slot 0 sits 44 to the left of slot 1, and the beds are at y -18.1.
    EXPECT_NEAR(first->x(), -44, 1e-9);
    EXPECT_NEAR(second->x(), 0, 1e-9);
    EXPECT_NEAR(first->y(), -18.1, 1e-9);
    // Idle motion starts once the view arrives in its bed.
    EXPECT_TRUE(first->isBusyIdleAnimation());
}

TEST_F(RoomPatients, APopKeepsTheScreenPositionAndReLaysTheOthers) {
    auto ward = std::make_shared<Ward>(DiseaseType::GREEN);
    auto board = makeBoard({{2, 1, ward}});
    auto room = roomAt(*board, 2, 1);
    const auto views = fill(*board, *ward, *room, {3, 3, 3});
    ASSERT_EQ(inRoom(*room), views);
    // The screen position is recorded before the pop so it can be compared afterwards.
    const auto screen = views[1]->localToGlobal({0, 0});
    auto popped = room->popPatient(views[1]->getObject());
    ASSERT_EQ(popped, views[1]);
    // A popped view goes back onto the board with its screen position unchanged.
    EXPECT_EQ(popped->parent(), board.get());
    const auto after = popped->localToGlobal({0, 0});
    EXPECT_NEAR(after.x, screen.x, 1e-6);
    EXPECT_NEAR(after.y, screen.y, 1e-6);
    // After settling, views[0] stays in slot 0 and views[2] moves into slot 1 at x 0.
    settle();
    EXPECT_NEAR(views[0]->x(), -44, 1e-6);
    EXPECT_NEAR(views[2]->x(), 0, 1e-6);
    // A patient that was already popped gives nullptr.
    EXPECT_EQ(room->popPatient(views[1]->getObject()), nullptr);

    // Back to the queue: removed and not shown anywhere else.
    room->removePatient(views[2]->getObject());
    EXPECT_EQ(views[2]->parent(), nullptr);
    EXPECT_EQ(inRoom(*room).size(), 1u);
}

TEST_F(RoomPatients, AWardThatCuresTwoOfThreeLiftsBothOntoTheBoard) {
    auto ward = std::make_shared<Ward>(DiseaseType::GREEN);
    auto board = makeBoard({{2, 1, ward}});
    auto room = roomAt(*board, 2, 1);
    // In the GREEN ward, health 8 leads to a cure and health 2 does not.
    const auto views = fill(*board, *ward, *room, {8, 2, 8});
    std::vector<platform::geom::Point> screen;
    for (const auto& v : views) screen.push_back(v->localToGlobal({0, 0}));
    ward->update();  // the heal: two cured, then the after-curing callback
    EXPECT_EQ(views[0]->parent(), board.get());
    EXPECT_EQ(views[2]->parent(), board.get());
    // The patient who is not cured stays in the room.
    EXPECT_EQ(views[1]->parent(), room.get());
    for (int i : {0, 2}) {
        const auto now = views[i]->localToGlobal({0, 0});
        EXPECT_NEAR(now.x, screen[i].x, 1e-6);
        EXPECT_NEAR(now.y, screen[i].y, 1e-6);
    }
    // The one left moves to slot 0 at the next refresh.
    room->updateGui();
    settle();
    EXPECT_NEAR(views[1]->x(), -44, 1e-6);
}

TEST_F(RoomPatients, MeasuringARoomKeepsItsPatientsInTheirBeds) {
    auto ward = std::make_shared<Ward>(DiseaseType::GREEN);
    auto board = makeBoard({{2, 1, ward}});
    auto room = roomAt(*board, 2, 1);
    const auto views = fill(*board, *ward, *room, {3, 3, 3});
    // About 140 wide: the room alone, even with three patients in it.
    const auto bounds = room->getRect(board.get());
    EXPECT_NEAR(bounds.width, 140, 1);
    EXPECT_EQ(inRoom(*room), views);
    // Measuring did not move anyone, and laying out again still puts views[0] in slot 0.
    room->setPatientPositions();
    settle();
    EXPECT_NEAR(views[0]->x(), -44, 1e-6);
}

// Whoever measures the view, also through the display object it is, gets
// the room without its patients, even one walking far off.
TEST_F(RoomPatients, AnyMeasureOfARoomLeavesItsPatientsOut) {
    auto ward = std::make_shared<Ward>(DiseaseType::GREEN);
    auto board = makeBoard({{2, 1, ward}});
    auto room = roomAt(*board, 2, 1);
    const auto views = fill(*board, *ward, *room, {3, 3});
    // A view pushed far to the right would widen the bounds if patients were included.
    views[1]->setX(900);
    // Measuring through the base DisplayObject reference checks that patients are left out on that
    // path too.
    const platform::display::DisplayObject& shown = *room;
    const auto bounds = shown.getRect(board.get());
    EXPECT_NEAR(bounds.width, 140, 1);
    EXPECT_NEAR(bounds.x, room->getRect(board.get()).x, 1e-9);
    EXPECT_EQ(inRoom(*room), views);
}

}  // namespace
