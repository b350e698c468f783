#pragma once

#include <memory>

namespace velmora::gl {

class Room;

// One room of a level's starting grid, at column x and row y.
struct RoomPlacement {
    int x = 0;
    int y = 0;
    std::shared_ptr<Room> room;
};

}  // namespace velmora::gl
