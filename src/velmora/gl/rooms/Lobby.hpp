#pragma once

#include <memory>
#include <string>

#include "velmora/gl/Room.hpp"

namespace velmora::gl::rooms {

// The hospital's entrance. The hospital makes it permanent once placed.
class Lobby : public Room {
public:
    Lobby() : Room(false) {}

    std::shared_ptr<Room> clone() const override;
    std::string toString() const override { return "LOBBY"; }
};

}  // namespace velmora::gl::rooms
