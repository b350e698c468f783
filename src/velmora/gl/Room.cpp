/*
 * Keeps a room's cell and hospital back reference in step with the grid, copies that placement
 * into clones, and picks the kind of a random room.
 */
#include "velmora/gl/Room.hpp"

#include "velmora/gl/Random.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace velmora::gl {

std::shared_ptr<Room> Room::clone() const {
    // Only the permanent flag and the placement are copied here.
    auto copy = std::make_shared<Room>(permanent);
    copyPlacementTo(*copy);
    return copy;
}

void Room::removed() {
    parent = nullptr;
    xPosition = -1;
    yPosition = -1;
}

void Room::placed(Hospital& hospital, int x, int y) {
    parent = &hospital;
    xPosition = x;
    yPosition = y;
}

std::string Room::toString() const {
    return std::to_string(xPosition) + " " + std::to_string(yPosition);
}

std::shared_ptr<Room> Room::createRandom(Random& random) {
    // This draw comes first; the ward or booster factory then draws from the same generator.
    if (random.getFloat() < 0.5) return rooms::Ward::createRandom(random);
    return rooms::Booster::createRandom(random);
}

void Room::copyPlacementTo(Room& copy) const {
    copy.xPosition = xPosition;
    copy.yPosition = yPosition;
    copy.parent = parent;
}

}  // namespace velmora::gl
