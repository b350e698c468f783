#pragma once

#include <array>
#include <string_view>

#include "velmora/Enum.hpp"

namespace velmora::gui::scenes {

// The player's actions, in index order. Header only: the level loader on the
// rules side stores a tutorial turn's forced action with it, so it must not
// pull in anything of the screen.
enum class Action { HALLWAY, CURE, BUILD, DRAW, PASS };

}  // namespace velmora::gui::scenes

template <>
struct velmora::EnumNames<velmora::gui::scenes::Action> {
    static constexpr std::array<std::string_view, 5> names{"HALLWAY", "CURE", "BUILD", "DRAW", "PASS"};
};
