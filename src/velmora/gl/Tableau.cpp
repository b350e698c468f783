/*
 * Keeps the player's hand filled from the generator, passing the hand's own random stream to each
 * call. Every addition goes through deal, which appends and then fires roomsAdded with just those
 * rooms.
 */
#include "velmora/gl/Tableau.hpp"

#include <algorithm>

#include "velmora/external/Analytics.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/TableauGenerator.hpp"

namespace velmora::gl {

Tableau::Tableau(Hospital* hospital)
    : parent(hospital), random(hospital->getRandom().getRand()), generator(std::make_shared<TableauGenerator>()) {}

void Tableau::setGenerator(std::shared_ptr<TableauGenerator> value) {
    generator = std::move(value);
}

void Tableau::init(int size) {
    maxSize = size;
    hand.clear();
    deal(generator->generateRoomsStart(random, size));
}

bool Tableau::fillTableauRandom() {
    // A refused draw must not touch the hand's stream.
    Hospital* const hospital = parent;
    if (hospital == nullptr || !hospital->canAct()) return false;
    while (!hand.empty()) hand.pop_back();
    // Fires after the hand is emptied and before the new rooms are dealt, so listeners see an
    // empty hand.
    emptyTableau();
    deal(generator->generateRooms(random, maxSize));
    hospital->actionPerformed();
    external::Analytics::getInstance().playAction(hospital->getLevelDescriptor(), "draw",
                                                  hospital->getStateDescriptor());
    return true;
}

void Tableau::addRandomRoom() {
    // With maxSize 6 and four rooms held, two are dealt; a full hand gives a count of zero or
    // less, so none are, though roomsAdded still fires.
    deal(generator->generateRooms(random, maxSize - static_cast<int>(hand.size())));
}

void Tableau::removeRoom(const std::shared_ptr<Room>& room) {
    auto it = std::find(hand.begin(), hand.end(), room);
    if (it != hand.end()) hand.erase(it);
    // Refills even when the room was not held.
    addRandomRoom();
}

void Tableau::deal(const std::vector<std::shared_ptr<Room>>& rooms) {
    hand.insert(hand.end(), rooms.begin(), rooms.end());
    roomsAdded(rooms);
}

}  // namespace velmora::gl
