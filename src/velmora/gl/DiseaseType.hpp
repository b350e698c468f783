#pragma once

#include <array>
#include <string>
#include <string_view>

#include "velmora/Enum.hpp"

namespace velmora::gl {

// The six disease colours, in index order. Every colour table and every
// weighted walk over colours follows this order.
enum class DiseaseType { RED, GREEN, BLUE, YELLOW, PURPLE, BROWN };

// Health a new patient of the colour starts with: GREEN 7, BROWN 4, else 5.
int startingHealth(DiseaseType type);
// Cure rate a new ward of the colour starts with: RED 5, else 2.
int defaultCureRate(DiseaseType type);
// Beds a new ward of the colour starts with: BLUE 2, else 1.
int defaultCapacity(DiseaseType type);

// The colour's word as the player reads it, in lower case: "orange" for
// BROWN, as the art draws it; the enum's names are not for the player.
std::string colourName(DiseaseType type);

// "DiseaseType." + name, as the debug dumps show a colour.
std::string diseaseTypeDebugText(DiseaseType type);

}  // namespace velmora::gl

template <>
struct velmora::EnumNames<velmora::gl::DiseaseType> {
    static constexpr std::array<std::string_view, 6> names{"RED", "GREEN", "BLUE", "YELLOW", "PURPLE", "BROWN"};
};
