#include "velmora/gl/Tableau.hpp"

#include "velmora/gl/Hospital.hpp"

namespace velmora::gl {

Tableau::Tableau(Hospital* hospital) : parent(hospital), random(hospital->getRandom().getRand()) {}

void Tableau::setGenerator(std::shared_ptr<TableauGenerator> value) { generator = std::move(value); }
void Tableau::init(int size) { maxSize = size; }
bool Tableau::fillTableauRandom() { return false; }
void Tableau::addRandomRoom() {}
void Tableau::removeRoom(const std::shared_ptr<Room>&) {}
void Tableau::deal(std::vector<std::shared_ptr<Room>>) {}

}  // namespace velmora::gl
