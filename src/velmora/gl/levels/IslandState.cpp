/*
 * Saves the level-select map's island position as a storage record of two numbers, reads it back
 * leniently, and pulls a loaded position back inside a map of a given size.
 */
#include "velmora/gl/levels/IslandState.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::gl::levels {

using platform::storage::Value;

namespace {

int intField(const Value& record, const char* key) {
    const Value& field = record.get(key);
    if (!field.isNumber()) return 0;
    // A missing, non-numeric or non-finite field gives 0; otherwise 3.7 becomes 3 and -2.5 becomes
    // -2, and the clamp to a billion either way keeps the cast to int from overflowing.
    const double d = field.asNumber();
    if (!std::isfinite(d)) return 0;
    // Out-of-range values are clamped to the map afterwards anyway.
    return static_cast<int>(std::clamp(std::trunc(d), -1e9, 1e9));
}

}  // namespace

Value IslandState::toValue() const {
    return Value::record({{"island", island}, {"maxIsland", maxIsland}});
}

IslandState IslandState::fromValue(const Value& value) {
    return {intField(value, "island"), intField(value, "maxIsland")};
}

IslandState IslandState::clamped(int numSets) const {
    // The max keeps last at 0 or more, so std::clamp never gets a low bound above its high bound;
    // with numSets 0 both fields become 0. With numSets 5, island 7 and maxIsland 2, island
    // becomes 4 and maxIsland 4.
    const int last = std::max(numSets - 1, 0);
    IslandState state;
    state.island = std::clamp(island, 0, last);
    state.maxIsland = std::clamp(maxIsland, state.island, last);
    return state;
}

}  // namespace velmora::gl::levels
