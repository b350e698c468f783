#pragma once

#include <string>

namespace velmora {

// The game's one number-to-text conversion: at most 10 significant digits,
// whole numbers without a fraction ("3", "1.5", "0.3333333333").
std::string numberToText(double value);

}  // namespace velmora
