#pragma once

#include "platform/storage/Value.hpp"

namespace velmora::gl::levels {

// The island shown on the level-select map and the furthest island reached.
struct IslandState {
    int island = 0;
    int maxIsland = 0;

    bool operator==(const IslandState&) const = default;

    platform::storage::Value toValue() const;
    // A saved record; a missing or non-numeric field reads as 0.
    static IslandState fromValue(const platform::storage::Value& value);
    // Within the map of numSets islands: island in 0 .. numSets - 1 and
    // maxIsland in island .. numSets - 1. A saved island out of range would
    // show empty sea with no arrow that works.
    IslandState clamped(int numSets) const;
};

}  // namespace velmora::gl::levels
