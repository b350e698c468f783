#pragma once

#include <array>
#include <string_view>

#include "velmora/Enum.hpp"

namespace velmora::gl::rooms {

// What a booster does, in index order. The first three act on the wards of an
// area; the last three on the whole hospital and have no area.
enum class BoostType { CAPACITY, CURERATE, SUPERCURE, DEATHCAP, WAITING, STABILISEQUEUE };

// The effect size of a type: CAPACITY 1, CURERATE 3, SUPERCURE 6, DEATHCAP 1,
// WAITING 2, STABILISEQUEUE 4.
int boostEffectSize(BoostType type);

// Whether the type acts on the wards of an area (and so keeps a shape).
bool boostHasArea(BoostType type);

}  // namespace velmora::gl::rooms

template <>
struct velmora::EnumNames<velmora::gl::rooms::BoostType> {
    static constexpr std::array<std::string_view, 6> names{"CAPACITY", "CURERATE", "SUPERCURE",
                                                           "DEATHCAP", "WAITING",  "STABILISEQUEUE"};
};
