#pragma once

namespace velmora::gui {

// The grid edge nearest to a point of the board: its table (horizontal or
// vertical), its indices in that table, and whether a hallway may be built
// there now.
struct HallwayTarget {
    bool horizontal = false;
    int x = 0;
    int y = 0;
    bool valid = false;

    bool operator==(const HallwayTarget&) const = default;
};

}  // namespace velmora::gui
