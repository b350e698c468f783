#pragma once

#include <array>
#include <string_view>

#include "velmora/Enum.hpp"

namespace velmora::gl {

// The player's actions, in index order. The rules name them as well as the
// scenes: a tutorial turn's forced action is one.
enum class Action { HALLWAY, CURE, BUILD, DRAW, PASS };

}  // namespace velmora::gl

template <>
struct velmora::EnumNames<velmora::gl::Action> {
    static constexpr std::array<std::string_view, 5> names{"HALLWAY", "CURE", "BUILD", "DRAW", "PASS"};
};
