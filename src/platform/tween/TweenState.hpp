#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geom/ColorTransform.hpp"
#include "platform/tween/Tween.hpp"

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

}  // namespace platform::tween
