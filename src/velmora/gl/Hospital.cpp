#include "velmora/gl/Hospital.hpp"

#include "velmora/external/Analytics.hpp"

namespace velmora::gl {

Hospital::Hospital(int gridSize, const std::string& seed, const std::string& type)
    : gridSize(gridSize), random(Random::fromText(seed)), seed(seed), type(type) {
    endCondition = std::make_unique<EndCondition>(this, WinCondition::CUREPATIENTS, LoseCondition::KILLPATIENTS, 30, 10);
    horizontalEdges.assign(gridSize, std::vector<Edge>(gridSize + 1, Edge(true)));
    verticalEdges.assign(gridSize + 1, std::vector<Edge>(gridSize, Edge(false)));
    clearRooms();
    lobbyX = gridSize - 1;
    lobbyY = static_cast<int>(gridSize * 0.5);
    patientQueue = std::make_unique<PatientQueue>(this);
    isInitialized = false;
    external::Analytics::getInstance().playStart(getLevelDescriptor(), getStateDescriptor());
}

void Hospital::clearRooms() {
    rooms.assign(gridSize, std::vector<std::shared_ptr<Room>>(gridSize));
}

std::string Hospital::getStateDescriptor() const {
    return "t=" + std::to_string(turnNumber) + "; c=" + std::to_string(cureCount) + "; d=" + std::to_string(deathCount);
}

bool Hospital::canAct() const {
    if (endCondition->gameOver()) return false;
    if (getPhase() != Phases::ACTION) return false;
    return !actionDone;
}

std::shared_ptr<Room> Hospital::getRoom(int x, int y) const { return inGrid(x, y) ? rooms[x][y] : nullptr; }

}  // namespace velmora::gl
