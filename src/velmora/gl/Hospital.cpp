/*
 * Runs one hospital game: a grid of rooms, hallway edges between cells, a patient queue, the phase
 * cycle, and win and lose checks, with play events reported to analytics. The constructor builds
 * the edge tables and the queue. roomSetup and hallwaySetup lay out a level, then init places the
 * lobby with its four hallways and starts the queue. A player action (hallway, build or pass) is
 * accepted once per ACTION phase and runs that phase's step; advancePhase steps phaseLogic. Every
 * single-cell change goes through setCell, which rebuilds the cached ward list read by the queue
 * and the ward queries.
 */
#include "velmora/gl/Hospital.hpp"

#include "velmora/Trace.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Point.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Lobby.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace velmora::gl {

using rooms::Booster;
using rooms::Lobby;
using rooms::Ward;

// The random stream is seeded from the seed text. The default targets are 30 cures to win and 10
// deaths to lose.
Hospital::Hospital(int gridSize, const std::string& seed, const std::string& type)
    : gridSize(gridSize), random(Random::fromText(seed)), seed(seed), type(type) {
    endCondition =
        std::make_unique<EndCondition>(this, WinCondition::CUREPATIENTS, LoseCondition::KILLPATIENTS, 30, 10);
    // horizontalEdges is gridSize columns of gridSize + 1 edges, so each column includes the lower
    // side of its last row. verticalEdges is gridSize + 1 columns of gridSize edges. Example:
    // gridSize 5 gives 5×6 horizontal and 6×5 vertical edges.
    horizontalEdges.assign(gridSize, std::vector<Edge>(gridSize + 1, Edge(true)));
    verticalEdges.assign(gridSize + 1, std::vector<Edge>(gridSize, Edge(false)));
    clearRooms();
    // The default lobby sits in the rightmost column, middle row: gridSize 5 gives (4, 2).
    lobbyX = gridSize - 1;
    lobbyY = static_cast<int>(gridSize * 0.5);
    // The queue's seed must be the first value of the game's stream.
    patientQueue = std::make_unique<PatientQueue>(this);
    isInitialized = false;
    // Every constructed hospital reports a play start, before any setup or init.
    external::Analytics::getInstance().playStart(getLevelDescriptor(), getStateDescriptor());
}

Hospital::~Hospital() {
    // First of all, before any member goes: every BoardRef reads null from
    // here on, also inside the destructors of the rooms and patients.
    alive.reset();
}

void Hospital::clearRooms() {
    // clearRooms bypasses setCell, so it empties the ward cache itself to keep it in step with the
    // grid.
    rooms.assign(gridSize, std::vector<std::shared_ptr<Room>>(gridSize));
    wardsReverseScan.clear();
}

void Hospital::setCell(int x, int y, std::shared_ptr<Room> room) {
    rooms[x][y] = std::move(room);
    // The queue asks for wards several times a phase; the grid changes only
    // here, so the ward list is rebuilt here and nowhere else.
    wardsReverseScan.clear();
    // Rows and columns are scanned from last to first. The list therefore holds wards in reverse
    // of row-major order: walked backwards it gives scan order. Each call rescans all gridSize²
    // cells.
    for (int row = gridSize - 1; row >= 0; --row) {
        for (int column = gridSize - 1; column >= 0; --column) {
            if (auto ward = std::dynamic_pointer_cast<Ward>(rooms[column][row]))
                wardsReverseScan.push_back(std::move(ward));
        }
    }
}

void Hospital::roomSetup(int newLobbyX, int newLobbyY, const std::vector<RoomPlacement>* placements) {
    // Once init has run, the layout is fixed and this call does nothing.
    if (isInitialized) return;
    // A lobby position is taken only when both coordinates are between 1 and gridSize - 1. Zero on
    // either axis, or any out-of-range value, keeps the current lobby.
    if (newLobbyX > 0 && newLobbyX < gridSize && newLobbyY > 0 && newLobbyY < gridSize) {
        lobbyX = newLobbyX;
        lobbyY = newLobbyY;
    }
    // A second set-up must not leave a chapel's, waiting room's or paramedic
    // room's effect behind: each room still standing leaves properly first.
    for (int x = 0; x < gridSize; ++x) {
        for (int y = 0; y < gridSize; ++y) {
            // old keeps the room alive across setCell, so removed() runs on a live object that is
            // already off the grid.
            auto old = rooms[x][y];
            if (!old) continue;
            setCell(x, y, nullptr);
            old->removed();
        }
    }
    clearRooms();
    if (!placements) return;
    for (const auto& placement : *placements) {
        // Placements on the lobby's cell are dropped, since init puts the lobby there.
        if (placement.x == lobbyX && placement.y == lobbyY) continue;
        const int x = placement.x;
        const int y = placement.y;
        if (!inGrid(x, y)) {
            TRACE("roomSetup: skipped a room placed outside the grid at " + std::to_string(x) + " " +
                  std::to_string(y));
            continue;
        }
        if (!placement.room) continue;
        // Of two placements on one cell the later wins; the earlier room has removed() called
        // first.
        if (auto old = rooms[x][y]) old->removed();
        setCell(x, y, placement.room);
        // placed() runs after setCell, so the room is already on the grid when it takes effect.
        placement.room->placed(*this, x, y);
    }
}

void Hospital::hallwaySetup(const std::vector<HallwayPlacement>& placements) {
    for (const auto& placement : placements) {
        // Bounds come from the chosen table's own shape: a horizontal y and a vertical x may equal
        // gridSize.
        auto& table = placement.horizontal ? horizontalEdges : verticalEdges;
        const int x = placement.x;
        const int y = placement.y;
        if (x < 0 || y < 0 || x >= static_cast<int>(table.size()) || y >= static_cast<int>(table[x].size())) {
            TRACE(std::string("hallwaySetup: skipped a ") + (placement.horizontal ? "horizontal" : "vertical") +
                  " hallway outside the grid at " + std::to_string(x) + " " + std::to_string(y));
            continue;
        }
        // Hallways laid here skip the adjacency rule and count no action. This also works after
        // init.
        table[x][y].isHallway = true;
    }
}

void Hospital::init() {
    // Set first, so any later roomSetup does nothing.
    isInitialized = true;
    auto lobby = std::make_shared<Lobby>();
    setCell(lobbyX, lobbyY, lobby);
    lobby->placed(*this, lobbyX, lobbyY);
    lobby->permanent = true;
    // The lobby gets hallways on all four sides of its cell: top, bottom, left and right.
    horizontalEdges[lobbyX][lobbyY].isHallway = true;
    horizontalEdges[lobbyX][lobbyY + 1].isHallway = true;
    verticalEdges[lobbyX][lobbyY].isHallway = true;
    verticalEdges[lobbyX + 1][lobbyY].isHallway = true;
    patientQueue->init();
}

std::string Hospital::getStateDescriptor() const {
    // Example: turn 3 with 2 cures and 1 death gives "t=3; c=2; d=1".
    return "t=" + std::to_string(turnNumber) + "; c=" + std::to_string(cureCount) + "; d=" + std::to_string(deathCount);
}

void Hospital::leaveGame() {
    // A finished game already reported its end in advancePhase, so leaving it reports nothing
    // more.
    if (getPhase() == Phases::GAMEOVER) return;
    external::Analytics::getInstance().playLeave(getLevelDescriptor(), getStateDescriptor());
}

void Hospital::advancePhase() {
    // Predictions are refreshed on every phase change, before the end check is read.
    patientQueue->updatePatientPredictions();
    // The end check is taken before the phase moves, and phaseLogic is told whether the game is
    // over.
    const bool over = endCondition->gameOver();
    phaseLogic.advancePhase(over);
    if (getPhase() == Phases::ACTION) {
        // Entering ACTION opens the turn for exactly one player action.
        actionDone = false;
    } else if (getPhase() == Phases::GAMEOVER) {
        // The end is reported once, on the change into GAMEOVER, with its win flag.
        external::Analytics::getInstance().playEnd(getLevelDescriptor(), endCondition->gameWon(), getStateDescriptor());
    }
}

void Hospital::performPhase() {
    switch (getPhase()) {
        case Phases::ACTION:
            doPhaseAction();
            break;
        case Phases::HEAL:
            doPhaseHeal();
            break;
        case Phases::MOVE:
            doPhaseMove();
            break;
        case Phases::SICK:
            doPhaseSick();
            break;
        case Phases::NEW:
            doPhaseNew();
            break;
        case Phases::GAMEOVER:
            break;
    }
}

std::string Hospital::getGridText() const {
    // Prints one line per row, each cell as a box: blank when empty, the ward's own text for a
    // ward, and "supp" for any other room, the lobby included.
    std::string text = "\n\t";
    for (int y = 0; y < gridSize; ++y) {
        for (int x = 0; x < gridSize; ++x) {
            const auto& room = rooms[x][y];
            if (!room) {
                text += "[          ]";
            } else if (dynamic_cast<const Ward*>(room.get())) {
                text += room->toString();
            } else {
                text += "[   supp   ]";
            }
            text += "\t";
        }
        text += "\n\t";
    }
    return text;
}

void Hospital::traceGrid() const {
    TRACE(getGridText());
    patientQueue->tracePatients();
}

bool Hospital::hasAdjoiningHallway(int x, int y, const Edge* edge) const {
    const auto& h = horizontalEdges;
    const auto& v = verticalEdges;
    const int n = gridSize;
    // With no edge given, this checks the cell's four sides and the edges that touch its corners
    // from the neighbouring cells.
    if (!edge) {
        // Out-of-grid cells have no neighbours to read.
        if (!inGrid(x, y)) return false;
        if (h[x][y].isHallway || h[x][y + 1].isHallway || v[x][y].isHallway || v[x + 1][y].isHallway) return true;
        if (x >= 1 && (h[x - 1][y].isHallway || h[x - 1][y + 1].isHallway)) return true;
        if (x < n - 1 && (h[x + 1][y].isHallway || h[x + 1][y + 1].isHallway)) return true;
        if (y >= 1 && (v[x][y - 1].isHallway || v[x + 1][y - 1].isHallway)) return true;
        if (y < n - 1 && (v[x][y + 1].isHallway || v[x + 1][y + 1].isHallway)) return true;
        return false;
    }
    // A horizontal edge [x][y] adjoins the horizontal edges beside it in row y and the vertical
    // edges meeting its ends, from the cell above (y - 1) and the cell below (y).
    if (edge->getHorizontal()) {
        // y may equal n: the lower side of the last row.
        if (x < 0 || y < 0 || x >= n || y > n) return false;
        if (x >= 1 && h[x - 1][y].isHallway) return true;
        if (x < n - 1 && h[x + 1][y].isHallway) return true;
        if (y >= 1 && (v[x][y - 1].isHallway || v[x + 1][y - 1].isHallway)) return true;
        if (y < n && (v[x][y].isHallway || v[x + 1][y].isHallway)) return true;
        return false;
    }
    // A vertical edge [x][y] adjoins the vertical edges above and below it in column x and the
    // horizontal edges meeting its ends, from the cell left (x - 1) and the cell right (x).
    if (x < 0 || y < 0 || x > n || y >= n) return false;
    if (y >= 1 && v[x][y - 1].isHallway) return true;
    if (y < n - 1 && v[x][y + 1].isHallway) return true;
    if (x >= 1 && (h[x - 1][y].isHallway || h[x - 1][y + 1].isHallway)) return true;
    if (x < n && (h[x][y].isHallway || h[x][y + 1].isHallway)) return true;
    return false;
}

bool Hospital::placeHallway(bool horizontal, int x, int y) {
    if (!canAct()) return false;
    if (x < 0 || y < 0) return false;
    // The upper bounds follow the table shapes: a horizontal y and a vertical x may be gridSize.
    if (horizontal ? (x >= gridSize || y > gridSize) : (x > gridSize || y >= gridSize)) return false;
    Edge& edge = horizontal ? horizontalEdges[x][y] : verticalEdges[x][y];
    if (edge.isHallway) return false;
    // A new hallway must touch an existing one, so each one extends a hallway already laid.
    if (!hasAdjoiningHallway(x, y, &edge)) return false;
    edge.isHallway = true;
    // Counting the action runs the ACTION phase step (turn count and cure check) before the
    // analytics report.
    actionPerformed();
    reportAction("hallway");
    return true;
}

bool Hospital::willReplaceRoom(int x, int y) const {
    // Build preview: true only when placeRoom would succeed and drop a room that is already
    // standing.
    return canAct() && isValidBuildLocation(x, y) && rooms[x][y] != nullptr;
}

bool Hospital::placeRoom(int x, int y, const std::shared_ptr<Room>& room) {
    if (!canAct() || !room || !isValidBuildLocation(x, y)) return false;
    // The new room stands and takes effect before the old one leaves, so the
    // old ward's patients can move straight into it.
    auto old = rooms[x][y];
    setCell(x, y, room);
    room->placed(*this, x, y);
    actionPerformed();
    reportAction("build");
    if (old) {
        // The old room leaves only after the action is counted. By then its cell already holds the
        // new room.
        old->removed();
        reportAction("replace");
    }
    return true;
}

std::shared_ptr<Room> Hospital::getRoom(int x, int y) const {
    // Out-of-grid coordinates give null instead of indexing past the table.
    return inGrid(x, y) ? rooms[x][y] : nullptr;
}

Hospital::WardList Hospital::getWards(const std::vector<Point>& points) const {
    WardList wards;
    for (const auto& point : points) {
        if (auto ward =
                std::dynamic_pointer_cast<Ward>(getRoom(static_cast<int>(point.x), static_cast<int>(point.y)))) {
            wards.push_back(std::move(ward));
        }
    }
    return wards;
}

bool Hospital::hasFoundations(int x, int y) const {
    if (!inGrid(x, y)) return false;
    if (const auto& room = rooms[x][y]) {
        const Room* r = room.get();
        // A ward, booster or lobby stands on its own; any other room, like an empty cell, needs an
        // adjoining hallway.
        return dynamic_cast<const Ward*>(r) || dynamic_cast<const Booster*>(r) || dynamic_cast<const Lobby*>(r);
    }
    return hasAdjoiningHallway(x, y, nullptr);
}

bool Hospital::isValidBuildLocation(int x, int y) const {
    if (!inGrid(x, y)) return false;
    // A replacement needs a hallway as much as a new building does, so the
    // preview agrees with placeRoom.
    if (const auto& room = rooms[x][y]; room && room->permanent) return false;
    return hasAdjoiningHallway(x, y, nullptr);
}

std::vector<Point> Hospital::getInvalidBuildLocations() const {
    std::vector<Point> points;
    for (int x = 0; x < gridSize; ++x) {
        for (int y = 0; y < gridSize; ++y) {
            // Lists each failing cell, column by column.
            if (!isValidBuildLocation(x, y)) points.push_back(Point{static_cast<double>(x), static_cast<double>(y)});
        }
    }
    return points;
}

// Wards scanned rows outer, columns inner, each put at the front: the
// reverse scan appended gives that same order.
Hospital::WardList Hospital::getVacantWards() const {
    WardList wards;
    for (const auto& ward : wardsReverseScan) {
        if (ward->getVacancies() > 0) wards.push_back(ward);
    }
    return wards;
}

// Same order as getVacantWards, but filtered by predicted rather than current vacancies.
Hospital::WardList Hospital::getPredictedVacantWards() const {
    WardList wards;
    for (const auto& ward : wardsReverseScan) {
        if (ward->getPredictedVacancies() > 0) wards.push_back(ward);
    }
    return wards;
}

void Hospital::applyBoosterEffectsTo(int x, int y, const std::shared_ptr<Room>& room) const {
    auto* ward = dynamic_cast<Ward*>(room.get());
    // Only wards take boosts; any other room returns at once.
    if (!ward) return;
    const Point cell{static_cast<double>(x), static_cast<double>(y)};
    for (int row = 0; row < gridSize; ++row) {
        for (int column = 0; column < gridSize; ++column) {
            // Every other cell's booster is asked, in row-major order, whether the ward's cell
            // lies in its area.
            if (column == x && row == y) continue;
            auto* booster = dynamic_cast<Booster*>(rooms[column][row].get());
            if (booster && booster->isInBoostArea(cell)) booster->applyEffectOnSquare(*ward);
        }
    }
}

bool Hospital::passAction() {
    if (!canAct()) return false;
    actionPerformed();
    reportAction("pass");
    return true;
}

bool Hospital::canAct() const {
    // Once the end condition holds, no action is accepted, even in the ACTION phase.
    if (endCondition->gameOver()) return false;
    if (getPhase() != Phases::ACTION) return false;
    return !actionDone;
}

void Hospital::actionPerformed() {
    // The ACTION phase's step runs as part of the action, then the notification, then the turn
    // closes. Until the next ACTION phase, canAct refuses any further action.
    performPhase();
    onActionPerformed();
    actionDone = true;
}

void Hospital::doPhaseAction() {
    turnNumber += 1;
    patientQueue->checkForCured();
}

void Hospital::doPhaseHeal() {
    for (int y = 0; y < gridSize; ++y) {
        for (int x = 0; x < gridSize; ++x) {
            // Every room updates, in row-major order with rows outer.
            if (auto room = rooms[x][y]) room->update();
        }
    }
}

void Hospital::doPhaseMove() {
    patientQueue->movePatients();
}

void Hospital::doPhaseSick() {
    patientQueue->applyDeathToPatients();
}

void Hospital::doPhaseNew() {
    patientQueue->movePatientsToQueue();
}

void Hospital::kickPatientAt(Room& room, const std::shared_ptr<Patient>& patient) {
    // leaving is null when the room is not owned by a shared_ptr.
    auto leaving = room.weak_from_this().lock();
    // First fit in scan order: rows outer, columns inner.
    for (auto it = wardsReverseScan.rbegin(); it != wardsReverseScan.rend(); ++it) {
        const auto ward = *it;
        // The ward the patient is leaving is skipped, even when it has a free bed.
        if (ward.get() == &room) continue;
        // The first ward in scan order that has a free bed now and can cure the patient's colour
        // takes the patient.
        if (ward->getVacancies() >= 1 && ward->canCure(patient->getDiseaseType())) {
            ward->addPatient(patient);
            patientMovedRoomToRoom(leaving, ward, patient);
            return;
        }
    }
    // When no ward fits, the patient goes back to the queue.
    patientQueue->push(patient);
    patientKickedToQueue(leaving, patient);
}

int Hospital::getPredictedCured() const {
    int count = 0;
    for (const auto& ward : wardsReverseScan) {
        for (const auto& patient : ward->getPatients()) {
            // Counts each patient in every ward whose willBeCured holds; the ward order does not
            // matter for the total.
            if (patient->willBeCured()) ++count;
        }
    }
    return count;
}

void Hospital::reportAction(const std::string& action) const {
    external::Analytics::getInstance().playAction(getLevelDescriptor(), action, getStateDescriptor());
}

}  // namespace velmora::gl
