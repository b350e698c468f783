#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velmora/gl/Callback.hpp"
#include "velmora/gl/Edge.hpp"
#include "velmora/gl/EndCondition.hpp"
#include "velmora/gl/HallwayPlacement.hpp"
#include "velmora/gl/PatientQueue.hpp"
#include "velmora/gl/PhaseLogic.hpp"
#include "velmora/gl/Phases.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/RoomPlacement.hpp"

namespace velmora::gl {

class Patient;
class Room;
struct Point;
namespace rooms {
class Ward;
}

// The board model of one game and the root of the rules engine: the grid of
// rooms, the two edge tables, the lobby cell, the queue, the counters, the
// end condition and the phases. Built once per game and never copied. The
// objects it owns refer back to it through a BoardRef, which reads as null
// once the hospital is destroyed: rooms, patients and a hand that outlive it
// answer their queries and refuse their actions.
class Hospital {
public:
    using EdgeTable = std::vector<std::vector<Edge>>;
    using WardList = std::vector<std::shared_ptr<rooms::Ward>>;

    // Needs the analytics reporter to exist: the start of the game is reported.
    Hospital(int gridSize, const std::string& seed, const std::string& type);

    ~Hospital();

    Hospital(const Hospital&) = delete;
    Hospital& operator=(const Hospital&) = delete;

    // Expires when the hospital is destroyed; BoardRef watches it.
    std::weak_ptr<const void> lifetime() const { return alive; }

    // Set-up, before init: these change the grid without any action.
    void clearRooms();
    // placements may be null (nothing placed, the grid still cleared).
    void roomSetup(int lobbyX, int lobbyY, const std::vector<RoomPlacement>* placements);
    void hallwaySetup(const std::vector<HallwayPlacement>& placements);
    void init();

    std::string getLevelDescriptor() const { return type; }
    std::string getStateDescriptor() const;
    void leaveGame();
    const std::string& getSeed() const { return seed; }
    const std::string& getType() const { return type; }
    const std::string& getDescription() const { return description; }
    void setDescription(const std::string& text) { description = text; }

    // Phases: advancing and performing them changes the board.
    Phases getPhase() const { return phaseLogic.getPhase(); }
    void advancePhase();
    void performPhase();
    EndCondition& getEndCondition() { return *endCondition; }
    const EndCondition& getEndCondition() const { return *endCondition; }

    // Read-only: hallways are built only through placeHallway and
    // hallwaySetup.
    const EdgeTable& getHorizontalEdges() const { return horizontalEdges; }
    const EdgeTable& getVerticalEdges() const { return verticalEdges; }

    // Counters. The increments are the phases' own bookkeeping.
    int getTurnNumber() const { return turnNumber; }
    int getDeathCount() const { return deathCount; }
    void incDeathCount(int n) { deathCount += n; }
    int getCureCount() const { return cureCount; }
    void incCureCount(int n) { cureCount += n; }
    int getSize() const { return gridSize; }
    PatientQueue& getPatientQueue() { return *patientQueue; }
    const PatientQueue& getPatientQueue() const { return *patientQueue; }

    // Grid dump as one trace line, then the queue's patients.
    void traceGrid() const;
    // The text that traceGrid writes.
    std::string getGridText() const;

    // The two building actions: each returns false (and changes nothing)
    // when refused, else builds and runs the action phase.
    bool placeHallway(bool horizontal, int x, int y);
    bool placeRoom(int x, int y, const std::shared_ptr<Room>& room);

    // Grid queries; none changes anything.
    bool hasAdjoiningHallway(int x, int y, const Edge* edge) const;
    bool willReplaceRoom(int x, int y) const;
    std::shared_ptr<Room> getRoom(int x, int y) const;
    WardList getWards(const std::vector<Point>& points) const;
    bool hasFoundations(int x, int y) const;
    bool isValidBuildLocation(int x, int y) const;
    std::vector<Point> getInvalidBuildLocations() const;
    // Both in reverse scan order: highest row first, and within it the
    // highest column.
    WardList getVacantWards() const;
    WardList getPredictedVacantWards() const;
    // Changes the room it is given (a preview copy), never the grid.
    void applyBoosterEffectsTo(int x, int y, const std::shared_ptr<Room>& room) const;

    // The PASS action, the action check, and the work of each phase.
    bool passAction();
    bool canAct() const;
    void actionPerformed();
    void doPhaseAction();
    void doPhaseHeal();
    void doPhaseMove();
    void doPhaseSick();
    void doPhaseNew();

    // A patient has to leave the ward `room` (removed, or lost beds).
    void kickPatientAt(Room& room, const std::shared_ptr<Patient>& patient);
    // The game's seeded stream: every draw changes the game that follows.
    Random& getRandom() { return random; }

    // More queries.
    int getPredictedCured() const;

    int getLobbyX() const { return lobbyX; }
    int getLobbyY() const { return lobbyY; }
    bool getIsInitialized() const { return isInitialized; }

    Callback<> onActionPerformed;
    // (room left, patient)
    Callback<const std::shared_ptr<Room>&, const std::shared_ptr<Patient>&> patientKickedToQueue;
    // (room left, ward entered, patient)
    Callback<const std::shared_ptr<Room>&, const std::shared_ptr<Room>&, const std::shared_ptr<Patient>&>
        patientMovedRoomToRoom;

private:
    // Declared first: the queue and the hand take a BoardRef while the
    // hospital is still being built.
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);

    bool inGrid(int x, int y) const { return x >= 0 && y >= 0 && x < gridSize && y < gridSize; }
    void reportAction(const std::string& action) const;
    // Every write to the room table goes through here.
    void setCell(int x, int y, std::shared_ptr<Room> room);

    int gridSize;
    EdgeTable horizontalEdges;
    EdgeTable verticalEdges;
    std::vector<std::vector<std::shared_ptr<Room>>> rooms;
    // The wards of the grid, highest row first and within it highest column.
    WardList wardsReverseScan;
    std::unique_ptr<PatientQueue> patientQueue;
    int turnNumber = 0;
    int deathCount = 0;
    int cureCount = 0;
    std::unique_ptr<EndCondition> endCondition;
    Random random;
    std::string seed;
    std::string type;
    std::string description;
    PhaseLogic phaseLogic;
    bool actionDone = false;
    int lobbyX = 0;
    int lobbyY = 0;
    bool isInitialized = false;
};

}  // namespace velmora::gl
