#pragma once

#include "velmora/gui/scenes/Action.hpp"

namespace velmora::gl::levels {

// The one action a tutorial turn demands, its target packed into one number
// for a grid of n cells per side:
//   DRAW     0
//   CURE     the queue position
//   BUILD    x + y * n + handIndex * n * n
//   HALLWAY  horizontal edge: x + y * n; vertical edge: n * (n + 1) + x + y * (n + 1)
struct ForcedAction {
    gui::scenes::Action action = gui::scenes::Action::DRAW;
    int param = 0;

    bool operator==(const ForcedAction&) const = default;

    static ForcedAction draw() { return {gui::scenes::Action::DRAW, 0}; }
    static ForcedAction cure(int queueIndex) { return {gui::scenes::Action::CURE, queueIndex}; }
    static ForcedAction build(int handIndex, int x, int y, int n) {
        return {gui::scenes::Action::BUILD, x + y * n + handIndex * n * n};
    }
    static ForcedAction hallway(bool horizontal, int x, int y, int n) {
        return {gui::scenes::Action::HALLWAY, horizontal ? x + y * n : n * (n + 1) + x + y * (n + 1)};
    }
};

}  // namespace velmora::gl::levels
