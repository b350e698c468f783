#pragma once

#include <array>
#include <string_view>

#include "velmora/Enum.hpp"

namespace velmora::gl::rooms {

// The area a ward booster covers around its own cell, in index order.
enum class BoostShape { SQUARE, ROW, COLUMN, ROWANDCOL, ADJACENT, DIAGONALS };

}  // namespace velmora::gl::rooms

template <>
struct velmora::EnumNames<velmora::gl::rooms::BoostShape> {
    static constexpr std::array<std::string_view, 6> names{"SQUARE",    "ROW",      "COLUMN",
                                                           "ROWANDCOL", "ADJACENT", "DIAGONALS"};
};
