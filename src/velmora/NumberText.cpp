/*
 * Formats a double as game text, handling NaN, infinities and zero before printf.
 */
#include "velmora/NumberText.hpp"

#include <cmath>
#include <cstdio>

namespace velmora {

std::string numberToText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also turns -0 into "0"
    char buf[64];
    // %g drops trailing zeros: 3.0 gives "3", 1.0/3 gives "0.3333333333".
    std::snprintf(buf, sizeof buf, "%.10g", value);
    return buf;
}

}  // namespace velmora
