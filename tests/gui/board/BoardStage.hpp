#pragma once

// Boards built as the play scene builds them, their rooms and hallways laid
// and drawn in place, and the showcase set-up of every kind of room: for the
// tests of the board's ground, geometry, rooms and lobby. The tests of the
// patients, the queue, the hand and the phase bar use BoardFixture.hpp, a
// quiet board on which no patient arrives unless the test adds one.

#include <memory>
#include <string>
#include <vector>

#include "gui/WidgetTestSupport.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Ward.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiRoom.hpp"

namespace board_test {

using velmora::gl::DiseaseType;
using velmora::gl::HallwayPlacement;
using velmora::gl::Room;
using velmora::gl::RoomPlacement;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::BoostShape;
using velmora::gl::rooms::BoostType;
using velmora::gl::rooms::Ward;
using velmora::gui::GuiHospital;
using velmora::gui::GuiRoom;

inline std::shared_ptr<Room> ward(DiseaseType colour) {
    return std::make_shared<Ward>(colour);
}
inline std::shared_ptr<Room> booster(BoostType type, std::optional<BoostShape> shape = std::nullopt) {
    return std::make_shared<Booster>(type, shape);
}
inline std::shared_ptr<Room> obstruction() {
    return std::make_shared<Room>(true);
}

// A level's start as the play scene makes it: rooms, hallways, init.
struct StartGrid {
    std::vector<RoomPlacement> rooms;
    std::vector<HallwayPlacement> hallways;
};

// A fresh run's stage with the analytics reporter up (the model reports
// the start of each level) and boards placed where the play scene puts
// them, at (-152.5, 0) in the design area.
class BoardStage : public game_test::WidgetStage {
public:
    BoardStage() { velmora::external::Analytics::init(velmora::VelmoraMain::VERSION); }

    // Builds a board in the play scene's order: construct, add, set the
    // model up, one view per cell, draw in place.
    std::shared_ptr<GuiHospital> board(const std::string& seed = "BOARDSEE", const StartGrid& setup = {},
                                       bool withRooms = true) {
        auto b = std::make_shared<GuiHospital>(seed, "test", nullptr);
        b->setX(-152.5);
        b->setY(0);
        scene->addChild(b);
        auto& model = *b->getObject();
        model.roomSetup(-1, -1, &setup.rooms);
        model.hallwaySetup(setup.hallways);
        model.init();
        if (withRooms) b->addInitialRooms(nullptr);
        b->draw(true);
        return b;
    }
};

// The set-up of the board pictures: wards of several colours, boosters of
// every shape and type, obstructions, hallways reaching them.
inline StartGrid showcase() {
    StartGrid s;
    s.rooms = {
        {0, 0, booster(BoostType::CAPACITY, BoostShape::SQUARE)},
        {1, 0, ward(DiseaseType::RED)},
        {2, 0, booster(BoostType::CURERATE, BoostShape::ROWANDCOL)},
        {3, 0, ward(DiseaseType::GREEN)},
        {4, 0, booster(BoostType::SUPERCURE, BoostShape::DIAGONALS)},
        {0, 1, ward(DiseaseType::BLUE)},
        {1, 1, booster(BoostType::CURERATE, BoostShape::ROW)},
        {2, 1, obstruction()},
        {3, 1, ward(DiseaseType::YELLOW)},
        {0, 2, booster(BoostType::CAPACITY, BoostShape::COLUMN)},
        {1, 2, ward(DiseaseType::PURPLE)},
        {3, 2, booster(BoostType::DEATHCAP)},
        {0, 3, ward(DiseaseType::BROWN)},
        {1, 3, booster(BoostType::CAPACITY, BoostShape::ADJACENT)},
        {2, 3, booster(BoostType::WAITING)},
        {3, 4, booster(BoostType::STABILISEQUEUE)},
        {0, 4, obstruction()},
    };
    for (int x = 0; x < 4; ++x) s.hallways.push_back({true, x, 2});
    for (int x = 0; x < 4; ++x) s.hallways.push_back({true, x, 1});
    s.hallways.push_back({false, 1, 0});
    s.hallways.push_back({false, 3, 0});
    s.hallways.push_back({false, 2, 3});
    s.hallways.push_back({true, 2, 4});
    return s;
}

}  // namespace board_test
