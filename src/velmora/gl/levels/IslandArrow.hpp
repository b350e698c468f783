#pragma once

#include <optional>
#include <string>

namespace velmora::gl::levels {

// An arrow of the level-select map. A forward arrow needs its island's
// level read last before it to be won; a back arrow needs nothing.
// Coordinates are the island's own screen coordinates.
struct IslandArrow {
    double x = 0;
    double y = 0;
    std::optional<std::string> requiredLevel;

    bool isForward() const { return requiredLevel.has_value(); }
    bool operator==(const IslandArrow&) const = default;
};

}  // namespace velmora::gl::levels
