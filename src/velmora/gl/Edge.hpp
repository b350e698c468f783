#pragma once

namespace velmora::gl {

// One grid edge. A hallway is an edge whose isHallway is set; no rule ever
// turns a hallway back into a plain edge.
class Edge {
public:
    explicit Edge(bool horizontal, bool hallway = false) : isHallway(hallway), isHorizontal(horizontal) {}

    bool getHorizontal() const { return isHorizontal; }

    bool isHallway;
    bool isHorizontal;
};

}  // namespace velmora::gl
