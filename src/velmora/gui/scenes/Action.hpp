#pragma once

#include "velmora/gl/Action.hpp"

namespace velmora::gui::scenes {

// The scenes turn pointer input into the player's actions, which the rules
// name.
using Action = gl::Action;

}  // namespace velmora::gui::scenes
