/*
 * Composes, builds and applies per-channel colour transforms of the form multiplier times value
 * plus offset. concat folds a following transform into this one; tint builds a blend towards an
 * RGB colour; apply maps one ARGB pixel, rounding and clamping each channel to 0..255.
 */
#include "platform/geom/ColorTransform.hpp"

#include <algorithm>
#include <cmath>

namespace platform::geom {

bool ColorTransform::isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
}

ColorTransform& ColorTransform::concat(const ColorTransform& s) {
    // This transform's offset passes through the second's multiplier. For example, red multiplier
    // 0.5 with offset 10, followed by multiplier 2 with offset 5, gives offset 10*2+5 = 25 and
    // multiplier 1, since (x*0.5+10)*2+5 = x+25.
    redOffset = redOffset * s.redMultiplier + s.redOffset;
    greenOffset = greenOffset * s.greenMultiplier + s.greenOffset;
    blueOffset = blueOffset * s.blueMultiplier + s.blueOffset;
    alphaOffset = alphaOffset * s.alphaMultiplier + s.alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
    return *this;
}

ColorTransform ColorTransform::tint(std::uint32_t color, double strength) {
    ColorTransform t;
    double keep = 1 - strength;
    t.redMultiplier = t.greenMultiplier = t.blueMultiplier = keep;
    // For example, 0xFF0000 at strength 0.5 gives multipliers 0.5, a red offset of 127.5 and green
    // and blue offsets of 0. Alpha is left unchanged.
    t.redOffset = ((color >> 16) & 0xFF) * strength;
    t.greenOffset = ((color >> 8) & 0xFF) * strength;
    t.blueOffset = (color & 0xFF) * strength;
    return t;
}

std::uint32_t ColorTransform::apply(std::uint32_t argb) const {
    auto channel = [](std::uint32_t v, double m, double o) -> std::uint32_t {
        double r = std::round(v * m + o);
        // Rounds first, then clamps to 0..255.
        if (!(r > 0)) return 0;  // also NaN
        return static_cast<std::uint32_t>(std::min(r, 255.0));
    };
    std::uint32_t a = channel((argb >> 24) & 0xFF, alphaMultiplier, alphaOffset);
    std::uint32_t r = channel((argb >> 16) & 0xFF, redMultiplier, redOffset);
    std::uint32_t g = channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
    std::uint32_t b = channel(argb & 0xFF, blueMultiplier, blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace platform::geom
