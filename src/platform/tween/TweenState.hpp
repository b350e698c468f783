#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geom/ColorTransform.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenGroup.hpp"

namespace platform::tween {

// One running or waiting tween or timer, owned by the engine.
struct TweenState {
    struct Property {
        std::string name;
        double end = 0;
        std::optional<double> control;
        double start = 0;
        double change = 0;
    };

    // Valid while the tween is active: a group that goes away drops its
    // tweens first.
    TweenGroup* group = nullptr;
    bool hasTarget = false;
    std::weak_ptr<display::DisplayObject> target;
    std::vector<Property> properties;
    bool isTint = false;
    geom::ColorTransform tintStart;
    geom::ColorTransform tintEnd;
    double duration = 0;
    double startTime = 0;
    bool started = false;
    bool active = true;
    TweenOptions options;

    bool animates(const std::string& name) const;
};

// The engine's side of tween groups.
namespace detail {
// The application clock's time.
double engineTime();
// Drops the group's tweens without completions.
void dropGroup(const TweenGroup* group);
// Moves the group's tweens later by `seconds` (the time it was paused).
void delayGroup(const TweenGroup* group, double seconds);
std::size_t countGroup(const TweenGroup* group);
}  // namespace detail

}  // namespace platform::tween
