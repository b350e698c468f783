#pragma once

namespace velmora::gl {

// One hallway of a level's starting grid: horizontal edge [x][y] (the top
// side of cell (x, y)) or vertical edge [x][y] (its left side).
struct HallwayPlacement {
    bool horizontal = false;
    int x = 0;
    int y = 0;
};

}  // namespace velmora::gl
