#pragma once

#include <variant>

#include "velmora/gl/Action.hpp"

namespace velmora::gl::levels {

// The one action a tutorial turn demands, with what it must be done to,
// read once from the level file: the scene's gates, its marker, the
// autoplayer and the tools all take the target from here.
struct ForcedAction {
    // A BUILD: the hand room, counted from the top of the hand as the hand
    // view shows it, and the cell it goes on.
    struct RoomOnCell {
        int handIndex = 0;
        int x = 0;
        int y = 0;
        bool operator==(const RoomOnCell&) const = default;
    };
    // A HALLWAY: the grid edge, as the board numbers its edges.
    struct HallwayEdge {
        bool horizontal = false;
        int x = 0;
        int y = 0;
        bool operator==(const HallwayEdge&) const = default;
    };
    // A CURE: the waiting patient, 0 being the front of the queue.
    struct QueuePosition {
        int position = 0;
        bool operator==(const QueuePosition&) const = default;
    };
    // A DRAW has no target, nor has the level scene's "nothing yet".
    using Target = std::variant<std::monostate, RoomOnCell, HallwayEdge, QueuePosition>;

    Action action = Action::DRAW;
    Target target;

    bool operator==(const ForcedAction&) const = default;

    static ForcedAction draw() { return {Action::DRAW, std::monostate{}}; }
    static ForcedAction cure(int position) { return {Action::CURE, QueuePosition{position}}; }
    static ForcedAction build(int handIndex, int x, int y) { return {Action::BUILD, RoomOnCell{handIndex, x, y}}; }
    static ForcedAction hallway(bool horizontal, int x, int y) {
        return {Action::HALLWAY, HallwayEdge{horizontal, x, y}};
    }

    // The target of its kind, or null.
    const RoomOnCell* roomOnCell() const { return std::get_if<RoomOnCell>(&target); }
    const HallwayEdge* hallwayEdge() const { return std::get_if<HallwayEdge>(&target); }
    const QueuePosition* queuePosition() const { return std::get_if<QueuePosition>(&target); }

    // The target packed into one number for a grid of n cells per side, as
    // the tools print it:
    //   DRAW     0
    //   CURE     the queue position
    //   BUILD    x + y * n + handIndex * n * n
    //   HALLWAY  horizontal edge: x + y * n; vertical edge: n * (n + 1) + x + y * (n + 1)
    int param(int n) const {
        if (const auto* room = roomOnCell()) return room->x + room->y * n + room->handIndex * n * n;
        if (const auto* edge = hallwayEdge())
            return edge->horizontal ? edge->x + edge->y * n : n * (n + 1) + edge->x + edge->y * (n + 1);
        if (const auto* patient = queuePosition()) return patient->position;
        return 0;
    }
};

}  // namespace velmora::gl::levels
