/*
 * Copies a lobby by making a fresh one and copying its placement across.
 */
#include "velmora/gl/rooms/Lobby.hpp"

namespace velmora::gl::rooms {

std::shared_ptr<Room> Lobby::clone() const {
    auto copy = std::make_shared<Lobby>();
    copyPlacementTo(*copy);
    return copy;
}

}  // namespace velmora::gl::rooms
