#pragma once

#include <cstdint>

namespace platform::geom {

// Per-channel multipliers and offsets applied to un-premultiplied colour:
//   channel' = channel * multiplier + offset   (offsets in 0..255)
struct ColorTransform {
    double redMultiplier = 1;
    double greenMultiplier = 1;
    double blueMultiplier = 1;
    double alphaMultiplier = 1;
    double redOffset = 0;
    double greenOffset = 0;
    double blueOffset = 0;
    double alphaOffset = 0;

    bool isIdentity() const;
    // Appends `second`: the result first applies this transform, then `second`.
    ColorTransform& concat(const ColorTransform& second);
    // A tint towards `color` (0xRRGGBB) of `strength` 0..1: multipliers 1-s,
    // offsets channel*s. Strength 0 is the identity.
    static ColorTransform tint(std::uint32_t color, double strength);
    // Applies the transform to one un-premultiplied ARGB pixel, clamping each channel.
    std::uint32_t apply(std::uint32_t argb) const;

    bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform::geom
