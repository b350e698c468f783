/*
 * Checks the hospital board. It covers the layout after init, where the lobby can go, how set-up
 * placements and hallways are recorded, and that refused actions change nothing and send no
 * analytics. It also covers adjacency, foundations and valid build cells, and how patients move
 * when a ward sheds them or is replaced. The helpers hallwayList and validCells scan x then y, so
 * expected cells are written in that order.
 */
#include <gtest/gtest.h>

#include <utility>

#include "gl/HospitalFixture.hpp"
#include "velmora/gl/Point.hpp"

namespace quillory_test {
namespace {

using velmora::gl::Edge;
using velmora::gl::HallwayPlacement;
using velmora::gl::Point;
using velmora::gl::RoomPlacement;
using velmora::gl::rooms::Lobby;

using Cells = std::vector<std::pair<int, int>>;

// The edge tables are indexed [x][y], and each column may have its own length.
Cells hallwayList(const Hospital::EdgeTable& table) {
    Cells out;
    for (int x = 0; x < static_cast<int>(table.size()); ++x) {
        for (int y = 0; y < static_cast<int>(table[x].size()); ++y) {
            if (table[x][y].isHallway) out.emplace_back(x, y);
        }
    }
    return out;
}

Cells validCells(const Hospital& hospital) {
    Cells out;
    for (int x = 0; x < hospital.getSize(); ++x) {
        for (int y = 0; y < hospital.getSize(); ++y) {
            if (hospital.isValidBuildLocation(x, y)) out.emplace_back(x, y);
        }
    }
    return out;
}

using HospitalBoard = HospitalFixture;

// Before init the descriptor reads t=0; c=0; d=0 and the board can already act. After init the
// permanent lobby sits at (4, 2) with hallways on all four sides. The horizontal edges (4, 2) and
// (4, 3) are its top and bottom, and the vertical edges (4, 2) and (5, 2) are its left and right.
// The five valid cells are those that touch those hallways.
TEST_F(HospitalBoard, FreshBoardHasLobbyHallwaysAndFiveValidCells) {
    auto hospital = newHospital();
    EXPECT_EQ(hospital->getStateDescriptor(), "t=0; c=0; d=0");
    EXPECT_TRUE(hospital->canAct());
    hospital->init();

    auto lobby = std::dynamic_pointer_cast<Lobby>(hospital->getRoom(4, 2));
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(lobby->permanent);
    EXPECT_EQ(lobby->getX(), 4);
    EXPECT_EQ(lobby->getY(), 2);
    EXPECT_EQ(hallwayList(hospital->getHorizontalEdges()), (Cells{{4, 2}, {4, 3}}));
    EXPECT_EQ(hallwayList(hospital->getVerticalEdges()), (Cells{{4, 2}, {5, 2}}));
    EXPECT_EQ(validCells(*hospital), (Cells{{3, 1}, {3, 2}, {3, 3}, {4, 1}, {4, 3}}));

    std::vector<Point> expectedInvalid;
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            // Every cell except column 3 rows 1 to 3 and column 4 rows 1 and 3 is invalid,
            // including the lobby itself: 25 - 5 = 20 cells, listed x then y as
            // getInvalidBuildLocations returns them.
            if (!(x == 3 && y >= 1 && y <= 3) && !(x == 4 && y != 0 && y != 4 && y != 2)) {
                expectedInvalid.push_back(Point{double(x), double(y)});
            }
        }
    }
    EXPECT_EQ(hospital->getInvalidBuildLocations(), expectedInvalid);
    EXPECT_EQ(expectedInvalid.size(), 20u);
    // The default arrivals: four patients.
    EXPECT_EQ(hospital->getPatientQueue().getQueueSize(), 4);
    // One start event, labelled with the type.
    ASSERT_EQ(transport->hits.size(), 2u);
    // The start hit is the second recorded hit, and its label is the type given to the Hospital
    // constructor.
    EXPECT_EQ(transport->hits[1].action, "start");
    EXPECT_EQ(transport->hits[1].label, "TEST");
}

// Among these requests only (3, 1) is honoured. A row-0 cell, a left-edge cell, an off-grid cell
// and (-1, -1) all fall back to (4, 2).
TEST_F(HospitalBoard, LobbyCellFromSetUp) {
    struct Case {
        int x, y, wantX, wantY;
    };
    for (const Case c : {Case{0, 2, 4, 2}, Case{-1, -1, 4, 2}, Case{3, 1, 3, 1}, Case{4, 5, 4, 2}, Case{2, 0, 4, 2}}) {
        auto hospital = newHospital();
        hospital->roomSetup(c.x, c.y, nullptr);
        hospital->init();
        EXPECT_EQ(hospital->getLobbyX(), c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(hospital->getLobbyY(), c.wantY) << c.x << "," << c.y;
        EXPECT_TRUE(std::dynamic_pointer_cast<Lobby>(hospital->getRoom(c.wantX, c.wantY)));
    }
}

// A placement on the lobby cell is skipped, so the ward is never positioned and its x stays -1.
// When the lobby moves to (3, 1), the (4, 2) placement goes in and the (3, 1) placement is the one
// skipped.
TEST_F(HospitalBoard, PlacementOnTheLobbyCellIsSkippedAndTheDefaultCellIsFreeWhenTheLobbyMoves) {
    auto ward = std::make_shared<Ward>(DiseaseType::RED);
    auto other = std::make_shared<Ward>(DiseaseType::BLUE);
    const std::vector<RoomPlacement> placements{{4, 2, ward}, {3, 1, other}};

    auto kept = newHospital();
    kept->roomSetup(-1, -1, &placements);
    kept->init();
    EXPECT_EQ(ward->getX(), -1);
    EXPECT_TRUE(std::dynamic_pointer_cast<Lobby>(kept->getRoom(4, 2)));
    EXPECT_EQ(kept->getRoom(3, 1), other);

    auto moved = newHospital();
    auto ward2 = std::make_shared<Ward>(DiseaseType::RED);
    const std::vector<RoomPlacement> placements2{{4, 2, ward2}, {3, 1, std::make_shared<Ward>(DiseaseType::BLUE)}};
    moved->roomSetup(3, 1, &placements2);
    moved->init();
    EXPECT_EQ(moved->getRoom(4, 2), ward2);
    EXPECT_TRUE(std::dynamic_pointer_cast<Lobby>(moved->getRoom(3, 1)));
}

// The later placement wins the cell. The earlier room is taken off again, with no parent and x
// back to -1.
TEST_F(HospitalBoard, TwoPlacementsForOneCellRemoveTheFirst) {
    auto first = std::make_shared<Ward>(DiseaseType::RED);
    auto second = std::make_shared<Ward>(DiseaseType::GREEN);
    const std::vector<RoomPlacement> placements{{1, 1, first}, {1, 1, second}};
    auto hospital = newHospital();
    hospital->roomSetup(-1, -1, &placements);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->getX(), -1);
    EXPECT_EQ(hospital->getRoom(1, 1), second);
    EXPECT_EQ(second->getParent(), hospital.get());
}

// Once init has run, roomSetup with placements or with nullptr changes nothing, and the lobby
// stays in column 4.
TEST_F(HospitalBoard, RoomSetupAfterInitChangesNothing) {
    auto hospital = quietHospital({{0, 0, std::make_shared<Ward>(DiseaseType::RED)}});
    const auto before = snapshot(*hospital);
    const std::vector<RoomPlacement> placements{{1, 1, std::make_shared<Ward>(DiseaseType::RED)}};
    hospital->roomSetup(3, 1, &placements);
    hospital->roomSetup(3, 1, nullptr);
    EXPECT_EQ(snapshot(*hospital), before);
    EXPECT_EQ(hospital->getLobbyX(), 4);
}

// The cases cover off-grid cells, the lobby, a permanent room, cells with no hallway nearby, a
// hallway that already exists, and edges past the tables. The horizontal table accepts x from 0 to
// 4 and y from 0 to 5, and the vertical table x from 0 to 5 and y from 0 to 4.
TEST_F(HospitalBoard, RefusedActionsChangeNothing) {
    struct Case {
        const char* name;
        std::function<bool(Hospital&)> action;
    };
    auto ward = [] { return std::make_shared<Ward>(DiseaseType::RED); };
    const std::vector<Case> cases{
        {"room left of grid", [&](Hospital& h) { return h.placeRoom(-1, 2, ward()); }},
        {"room right of grid", [&](Hospital& h) { return h.placeRoom(5, 2, ward()); }},
        {"room above grid", [&](Hospital& h) { return h.placeRoom(3, -1, ward()); }},
        {"room below grid", [&](Hospital& h) { return h.placeRoom(3, 5, ward()); }},
        {"room on lobby", [&](Hospital& h) { return h.placeRoom(4, 2, ward()); }},
        {"room on obstruction", [&](Hospital& h) { return h.placeRoom(3, 2, ward()); }},
        {"room without hallway", [&](Hospital& h) { return h.placeRoom(0, 0, ward()); }},
        {"replacement without hallway", [&](Hospital& h) { return h.placeRoom(0, 4, ward()); }},
        {"hallway already built", [](Hospital& h) { return h.placeHallway(true, 4, 2); }},
        {"hallway not adjacent", [](Hospital& h) { return h.placeHallway(true, 0, 0); }},
        {"horizontal x too big", [](Hospital& h) { return h.placeHallway(true, 5, 2); }},
        {"horizontal y too big", [](Hospital& h) { return h.placeHallway(true, 4, 6); }},
        {"vertical x too big", [](Hospital& h) { return h.placeHallway(false, 6, 2); }},
        {"vertical y too big", [](Hospital& h) { return h.placeHallway(false, 5, 5); }},
        {"negative x", [](Hospital& h) { return h.placeHallway(true, -1, 2); }},
        {"negative y", [](Hospital& h) { return h.placeHallway(false, 4, -1); }},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh board with a permanent room at (3, 2) and a ward at (0, 4) far
        // from any hallway. The hit count is taken before the action so that any analytics hit
        // from the refusal is caught.
        auto hospital = quietHospital({{3, 2, std::make_shared<Room>(true)}, {0, 4, ward()}});
        const auto hits = transport->hits.size();
        const auto before = snapshot(*hospital);
        EXPECT_FALSE(c.action(*hospital)) << c.name;
        EXPECT_EQ(snapshot(*hospital), before) << c.name;
        EXPECT_EQ(transport->hits.size(), hits) << c.name;
    }
}

TEST_F(HospitalBoard, NoSecondActionInATurnNorOutsideTheActionPhaseNorAfterTheEnd) {
    const std::vector<std::pair<const char*, std::function<bool(Hospital&)>>> actions{
        {"room", [](Hospital& h) { return h.placeRoom(3, 1, std::make_shared<Ward>(DiseaseType::RED)); }},
        {"hallway", [](Hospital& h) { return h.placeHallway(false, 5, 3); }},
        {"pass", [](Hospital& h) { return h.passAction(); }},
    };
    const std::vector<std::pair<const char*, std::function<void(Hospital&)>>> states{
        {"action taken", [](Hospital& h) { ASSERT_TRUE(h.passAction()); }},
        {"heal phase",
         [](Hospital& h) {
             ASSERT_TRUE(h.passAction());
             h.advancePhase();
         }},
        {"game over", [](Hospital& h) { h.getEndCondition().setForceWin(true); }},
    };
    // Three states are tried against three actions. In each state the board must refuse every
    // action without change: after the turn's action is used, in the HEAL phase, and after a
    // forced win.
    for (const auto& [stateName, makeState] : states) {
        for (const auto& [actionName, action] : actions) {
            auto hospital = quietHospital();
            makeState(*hospital);
            const auto before = snapshot(*hospital);
            const auto hits = transport->hits.size();
            EXPECT_FALSE(action(*hospital)) << stateName << " " << actionName;
            EXPECT_EQ(snapshot(*hospital), before) << stateName << " " << actionName;
            EXPECT_EQ(transport->hits.size(), hits);
        }
    }
}

TEST_F(HospitalBoard, HallwaysAlongTheBordersAndAfterFiveAdvancesActAgain) {
    auto hospital = quietHospital();
    // This uses up the turn's action, so the pass right after it is refused.
    EXPECT_TRUE(hospital->placeHallway(false, 5, 3));  // right boundary, continuing the lobby's side
    EXPECT_FALSE(hospital->passAction());
    for (int i = 0; i < 4; ++i) {
        hospital->advancePhase();
        EXPECT_FALSE(hospital->canAct());
    }
    // After four advances the board still cannot act. The fifth brings it back to ACTION.
    hospital->advancePhase();
    EXPECT_EQ(hospital->getPhase(), Phases::ACTION);
    EXPECT_TRUE(hospital->placeHallway(false, 5, 4));
    finishTurn(*hospital);
    // The horizontal edge (4, 5) is the bottom of cell (4, 4) and touches the end of vertical edge
    // (5, 4). The turn number starts at 1 and has risen twice.
    EXPECT_TRUE(hospital->placeHallway(true, 4, 5));  // bottom boundary
    EXPECT_TRUE(hospital->getHorizontalEdges()[4][5].isHallway);
    EXPECT_EQ(hospital->getTurnNumber(), 3);
}

TEST_F(HospitalBoard, AdjacencyRules) {
    auto hospital = newHospital();
    // No init was run, so this one hallway is the only one on the board. Horizontal edge (2, 2)
    // runs from corner (2, 2) to corner (3, 2).
    hospital->hallwaySetup({HallwayPlacement{true, 2, 2}});
    const Edge horizontal(true), vertical(false);
    // The hallway itself has no hallway neighbour.
    EXPECT_FALSE(hospital->hasAdjoiningHallway(2, 2, &horizontal));
    // Continuing edges and edges leaving its end points.
    EXPECT_TRUE(hospital->hasAdjoiningHallway(1, 2, &horizontal));
    EXPECT_TRUE(hospital->hasAdjoiningHallway(3, 2, &horizontal));
    EXPECT_TRUE(hospital->hasAdjoiningHallway(2, 1, &vertical));
    // Horizontal edges (1, 2) and (3, 2) continue the line. Vertical edge (2, 1) ends at its left
    // end point and vertical edge (3, 2) leaves its right one. The parallel edge (2, 3) and
    // vertical edge (4, 2) share no point with it.
    EXPECT_TRUE(hospital->hasAdjoiningHallway(3, 2, &vertical));
    EXPECT_FALSE(hospital->hasAdjoiningHallway(2, 3, &horizontal));
    EXPECT_FALSE(hospital->hasAdjoiningHallway(4, 2, &vertical));
    // Cells touching it by a side or only by a corner.
    const Cells touching{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            const bool expected = std::find(touching.begin(), touching.end(), std::make_pair(x, y)) != touching.end();
            // With a null Edge the question is about the cell. The answer is true for the cells
            // above and below the edge and for the four cells that touch only its end points.
            EXPECT_EQ(hospital->hasAdjoiningHallway(x, y, nullptr), expected) << x << "," << y;
        }
    }
}

TEST_F(HospitalBoard, FoundationsAndValidity) {
    auto hospital = quietHospital({{0, 0, std::make_shared<Ward>(DiseaseType::RED)},
                                   {1, 0, std::make_shared<Booster>(BoostType::CAPACITY, BoostShape::ROW)},
                                   {3, 1, std::make_shared<Room>(true)},
                                   {3, 3, std::make_shared<Room>(false)}});
    // Cells holding a ward, a booster or the lobby have foundations; a permanent room does not.
    // The empty cell (3, 2) beside the lobby has foundations, but the empty (2, 2) does not.
    EXPECT_TRUE(hospital->hasFoundations(0, 0));
    EXPECT_TRUE(hospital->hasFoundations(1, 0));
    EXPECT_TRUE(hospital->hasFoundations(4, 2));
    EXPECT_FALSE(hospital->hasFoundations(3, 1));
    EXPECT_FALSE(hospital->hasFoundations(3, 3));  // a plain room is no building
    EXPECT_TRUE(hospital->hasFoundations(3, 2));
    EXPECT_FALSE(hospital->hasFoundations(2, 2));
    // The permanent room's cell is not valid. The plain room at (3, 3) is valid because it can be
    // replaced. willReplaceRoom is false for an empty cell, a permanent room and an off-grid cell.
    EXPECT_FALSE(hospital->isValidBuildLocation(3, 1));
    EXPECT_TRUE(hospital->isValidBuildLocation(3, 3));
    EXPECT_FALSE(hospital->isValidBuildLocation(4, 2));
    EXPECT_TRUE(hospital->willReplaceRoom(3, 3));
    EXPECT_FALSE(hospital->willReplaceRoom(3, 2));  // empty
    EXPECT_FALSE(hospital->willReplaceRoom(3, 1));  // permanent
    EXPECT_FALSE(hospital->willReplaceRoom(7, 1));
}

// Mend: a ward with no hallway near it cannot be replaced by placeRoom, so the
// preview must not call its cell valid either.
TEST_F(HospitalBoard, OccupiedCellWithoutHallwayIsNotAValidBuildLocation) {
    auto hospital = quietHospital({{0, 0, std::make_shared<Ward>(DiseaseType::RED)}});
    EXPECT_FALSE(hospital->isValidBuildLocation(0, 0));
    EXPECT_FALSE(hospital->willReplaceRoom(0, 0));
    EXPECT_FALSE(hospital->placeRoom(0, 0, std::make_shared<Ward>(DiseaseType::BLUE)));
    // (3, 2) is empty and next to the lobby, so it must not appear among the invalid cells.
    for (const auto& p : hospital->getInvalidBuildLocations()) {
        EXPECT_FALSE(p.x == 3 && p.y == 2);
    }
}

// Mend: queries outside the grid answer false instead of reading past the tables.
TEST_F(HospitalBoard, QueriesOutsideTheGridAnswerFalse) {
    auto hospital = quietHospital();
    const Edge horizontal(true), vertical(false);
    for (const auto& [x, y] : Cells{{-1, 0}, {0, -1}, {5, 2}, {2, 5}, {-7, 40}}) {
        EXPECT_FALSE(hospital->hasAdjoiningHallway(x, y, nullptr)) << x << "," << y;
        EXPECT_FALSE(hospital->isValidBuildLocation(x, y)) << x << "," << y;
        EXPECT_FALSE(hospital->hasFoundations(x, y)) << x << "," << y;
        EXPECT_EQ(hospital->getRoom(x, y), nullptr);
    }
    // Off-grid cells give no room and false from every query. (5, 3) is outside the horizontal
    // table but is a real vertical edge on the right boundary, touching the lobby's edge at (5,
    // 2).
    EXPECT_FALSE(hospital->hasAdjoiningHallway(4, 6, &horizontal));
    EXPECT_FALSE(hospital->hasAdjoiningHallway(6, 2, &vertical));
    EXPECT_FALSE(hospital->hasAdjoiningHallway(5, 3, &horizontal));
    EXPECT_TRUE(hospital->hasAdjoiningHallway(5, 3, &vertical));
}

// Mend: set-up records outside the grid are skipped with a trace line.
TEST_F(HospitalBoard, SetUpRecordsOutsideTheGridAreSkipped) {
    auto hospital = newHospital();
    auto outside = std::make_shared<Ward>(DiseaseType::RED);
    auto inside = std::make_shared<Ward>(DiseaseType::RED);
    // The seven records outside the grid are two rooms and five hallways, one trace line each.
    // Horizontal (1, 5), the bottom edge of cell (1, 5 - 1), is inside the table and is kept.
    const std::vector<RoomPlacement> placements{{5, 0, outside}, {0, -1, outside}, {1, 1, inside}};
    hospital->roomSetup(-1, -1, &placements);
    hospital->hallwaySetup({{true, 5, 0}, {true, 0, 6}, {false, 6, 0}, {false, 0, 5}, {false, -1, 0}, {true, 1, 5}});
    EXPECT_EQ(outside->getParent(), nullptr);
    EXPECT_EQ(hospital->getRoom(1, 1), inside);
    EXPECT_EQ(hallwayList(hospital->getHorizontalEdges()), (Cells{{1, 5}}));
    EXPECT_TRUE(hallwayList(hospital->getVerticalEdges()).empty());
    int skipped = 0;
    for (const auto& line : traces) skipped += line.find("outside the grid") != std::string::npos;
    EXPECT_EQ(skipped, 7);
}

// Mend: a second set-up takes the first one's rooms off properly, so a chapel,
// waiting room or paramedic room leaves nothing behind.
TEST_F(HospitalBoard, RepeatedRoomSetupWithdrawsTheEffectsOfTheFirst) {
    // The three hospital-wide boosters add 1 to the death limit, 2 to the leeway and 4 paramedics.
    // A second set-up with nullptr removes them, restoring 10, 0 and 0 and leaving their cells
    // empty and the rooms without a parent.
    auto hospital = newHospital();
    const std::vector<RoomPlacement> first{{0, 0, std::make_shared<Booster>(BoostType::DEATHCAP, std::nullopt)},
                                           {1, 0, std::make_shared<Booster>(BoostType::WAITING, std::nullopt)},
                                           {2, 0, std::make_shared<Booster>(BoostType::STABILISEQUEUE, std::nullopt)}};
    hospital->roomSetup(-1, -1, &first);
    EXPECT_EQ(hospital->getEndCondition().getNumPatsToKill(), 11);
    EXPECT_EQ(hospital->getPatientQueue().getQueueLeeway(), 2);
    EXPECT_EQ(hospital->getPatientQueue().getNumParamedics(), 4);
    hospital->roomSetup(-1, -1, nullptr);
    EXPECT_EQ(hospital->getEndCondition().getNumPatsToKill(), 10);
    EXPECT_EQ(hospital->getPatientQueue().getQueueLeeway(), 0);
    EXPECT_EQ(hospital->getPatientQueue().getNumParamedics(), 0);
    EXPECT_EQ(first[0].room->getParent(), nullptr);
    EXPECT_EQ(hospital->getRoom(0, 0), nullptr);
}

// The wards come out in reverse row-by-row order. a (0, 0), b (3, 0) and c (1, 2) come back as c,
// b, a, and the full YELLOW ward at (2, 4) is left out while its one bed is taken.
TEST_F(HospitalBoard, VacantWardsComeInReverseScanOrder) {
    auto a = std::make_shared<Ward>(DiseaseType::RED);
    auto b = std::make_shared<Ward>(DiseaseType::GREEN);
    auto c = std::make_shared<Ward>(DiseaseType::BLUE);
    auto full = std::make_shared<Ward>(DiseaseType::YELLOW);
    auto hospital = quietHospital({{0, 0, a}, {3, 0, b}, {1, 2, c}, {2, 4, full}});
    full->addPatient(patient(*hospital, DiseaseType::YELLOW));
    EXPECT_EQ(hospital->getVacantWards(), (Hospital::WardList{c, b, a}));
    // A patient the next heal cures frees its bed in the prediction.
    full->getPatients().front()->setHealth(8);
    EXPECT_EQ(hospital->getPredictedVacantWards(), (Hospital::WardList{full, c, b, a}));
}

// The shed patient goes to early at (1, 1), the first RED ward with a free bed in row 1, ahead of
// late at (3, 1). wrongColour is passed over. Once both RED wards are full, the next patient has
// nowhere to go and is put at the front of the queue.
TEST_F(HospitalBoard, KickedPatientTakesTheFirstFittingWardOrTheFrontOfTheQueue) {
    auto leaving = std::make_shared<Ward>(DiseaseType::RED);
    auto late = std::make_shared<Ward>(DiseaseType::RED);
    auto early = std::make_shared<Ward>(DiseaseType::RED);
    auto wrongColour = std::make_shared<Ward>(DiseaseType::GREEN);
    auto hospital = quietHospital({{3, 1, late}, {1, 1, early}, {0, 1, wrongColour}, {2, 0, leaving}});
    std::vector<std::string> calls;
    hospital->patientMovedRoomToRoom = [&](const std::shared_ptr<Room>& from, const std::shared_ptr<Room>& to,
                                           const std::shared_ptr<Patient>&) {
        calls.push_back("moved");
        EXPECT_EQ(from, leaving);
        EXPECT_EQ(to, early);
    };
    hospital->patientKickedToQueue = [&](const std::shared_ptr<Room>& from, const std::shared_ptr<Patient>& p) {
        calls.push_back("kicked");
        EXPECT_EQ(from, leaving);
        EXPECT_EQ(hospital->getPatientQueue().first(), p);
    };
    auto first = patient(*hospital, DiseaseType::RED);
    hospital->kickPatientAt(*leaving, first);
    EXPECT_EQ(first->getCurrentWard(), early.get());
    EXPECT_EQ(early->getNumPatients(), 1);
    // A ward never takes back the patient it sheds, even with a free bed.
    early->addPatient(patient(*hospital, DiseaseType::RED));
    late->addPatient(patient(*hospital, DiseaseType::RED));
    auto second = patient(*hospital, DiseaseType::RED);
    hospital->kickPatientAt(*leaving, second);
    EXPECT_EQ(second->getCurrentWard(), nullptr);
    EXPECT_EQ(leaving->getNumPatients(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"moved", "kicked"}));
}

// old has 1 + 1 = 2 beds and holds a and b, while spare has one free bed. onActionPerformed runs
// first, while the board can still act and in turn 1. By the time patients move, the replacement
// is in the cell and the action is spent.
TEST_F(HospitalBoard, ReplacementPlacesAndCountsBeforeTheOldWardsPatientsMoveOn) {
    auto old = std::make_shared<Ward>(DiseaseType::RED);
    old->increaseCapacity(1);
    auto spare = std::make_shared<Ward>(DiseaseType::RED);
    auto hospital = quietHospital({{3, 2, old}, {4, 1, spare}});
    auto a = patient(*hospital, DiseaseType::RED);
    auto b = patient(*hospital, DiseaseType::RED);
    old->addPatient(a);
    old->addPatient(b);
    auto replacement = std::make_shared<Ward>(DiseaseType::GREEN);
    std::vector<std::string> calls;
    hospital->onActionPerformed = [&] {
        calls.push_back("action");
        EXPECT_TRUE(hospital->canAct());
        EXPECT_EQ(hospital->getTurnNumber(), 1);
    };
    hospital->patientMovedRoomToRoom = [&](const std::shared_ptr<Room>&, const std::shared_ptr<Room>& to,
                                           const std::shared_ptr<Patient>& p) {
        calls.push_back("moved");
        EXPECT_EQ(p, b);  // most recently admitted first
        EXPECT_EQ(to, spare);
        EXPECT_EQ(hospital->getRoom(3, 2), replacement);
        EXPECT_FALSE(hospital->canAct());
    };
    hospital->patientKickedToQueue = [&](const std::shared_ptr<Room>&, const std::shared_ptr<Patient>& p) {
        calls.push_back("kicked");
        EXPECT_EQ(p, a);
    };
    EXPECT_TRUE(hospital->willReplaceRoom(3, 2));
    EXPECT_TRUE(hospital->placeRoom(3, 2, replacement));
    // b takes spare's only bed. a has no RED bed left, since the replacement is GREEN, so a goes
    // to the front of the queue.
    EXPECT_EQ(calls, (std::vector<std::string>{"action", "moved", "kicked"}));
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(hospital->getPatientQueue().first(), a);
    EXPECT_EQ(replacement->getX(), 3);
}

// Each patient is added at the front in its own onPatientsAppear call: b first, then a. That
// leaves a ahead of b in the queue.
TEST_F(HospitalBoard, PatientsOfAReplacedWardGoToTheQueueFirstAdmittedInFront) {
    auto old = std::make_shared<Ward>(DiseaseType::BLUE);
    auto hospital = quietHospital({{3, 2, old}});
    auto a = patient(*hospital, DiseaseType::BLUE);
    auto b = patient(*hospital, DiseaseType::BLUE);
    old->addPatient(a);
    old->addPatient(b);
    std::vector<velmora::gl::PatientList> appeared;
    hospital->getPatientQueue().onPatientsAppear = [&](velmora::gl::PatientList list, bool atFront) {
        EXPECT_TRUE(atFront);
        appeared.push_back(std::move(list));
    };
    ASSERT_TRUE(hospital->placeRoom(3, 2, std::make_shared<Ward>(DiseaseType::RED)));
    ASSERT_EQ(appeared.size(), 2u);
    EXPECT_EQ(appeared[0], velmora::gl::PatientList{b});
    EXPECT_EQ(appeared[1], velmora::gl::PatientList{a});
    EXPECT_EQ(hospital->getPatientQueue().getPatients(), (velmora::gl::PatientList{a, b}));
    EXPECT_EQ(a->getCurrentWard(), nullptr);
    EXPECT_EQ(b->getCurrentWard(), nullptr);
}

TEST_F(HospitalBoard, GridTextShowsWardsOtherRoomsAndEmptyCells) {
    auto hospital = quietHospital({{0, 0, std::make_shared<Ward>(DiseaseType::RED)}});
    const std::string text = hospital->getGridText();
    // The text starts each row with a newline and a tab, and ends each cell with a tab. A ward
    // prints its colour, cure rate and capacity, and an empty cell prints a bracketed blank.
    const std::string firstRow = "\n\tW:RED CR:5 CA:1\t[          ]\t[          ]\t[          ]\t[          ]\t\n\t";
    EXPECT_EQ(text.substr(0, firstRow.size()), firstRow);
    EXPECT_NE(text.find("[          ]\t[   supp   ]\t\n\t"), std::string::npos);  // the lobby ends row 2
    traces.clear();
    // traceGrid writes two trace lines, and the first contains the whole grid text.
    hospital->traceGrid();
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_NE(traces[0].find(text), std::string::npos);
}

}  // namespace
}  // namespace quillory_test
