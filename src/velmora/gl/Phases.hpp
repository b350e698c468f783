#pragma once

#include <array>
#include <string_view>

#include "velmora/Enum.hpp"

namespace velmora::gl {

// The turn runs ACTION, HEAL, MOVE, SICK, NEW and back to ACTION; GAMEOVER
// can be entered from any phase and is never left.
enum class Phases { ACTION, HEAL, MOVE, SICK, NEW, GAMEOVER };

}  // namespace velmora::gl

namespace velmora {
template <>
struct EnumNames<gl::Phases> {
    static constexpr std::array<std::string_view, 6> names{"ACTION", "HEAL", "MOVE", "SICK", "NEW", "GAMEOVER"};
};
}  // namespace velmora
