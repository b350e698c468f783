/*
 * Maps linear progress to eased progress, clamping the input first so every curve returns exactly
 * 0 and 1 at its ends.
 */
#include "platform/tween/Easing.hpp"

#include <cmath>
#include <numbers>

namespace platform::tween {

double Easing::apply(Ease ease, double t) {
    // Without this clamp the exponential curves would miss their ends: ExpoIn at t = 0 gives
    // 2^-10, about 0.001.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr double PI = std::numbers::pi;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::QuadIn:
            return t * t;
        case Ease::QuadOut:
            return -t * (t - 2);
        case Ease::QuadInOut:
            // Both halves meet at t = 0.5: 2 × 0.25 = 0.5 and -0.5 + 2 - 1 = 0.5, so the curve has
            // no jump.
            return t < 0.5 ? 2 * t * t : -2 * t * t + 4 * t - 1;
        case Ease::CubicIn:
            return t * t * t;
        case Ease::CubicOut: {
            double u = t - 1;
            return u * u * u + 1;
        }
        case Ease::CubicInOut: {
            if (t < 0.5) return 4 * t * t * t;
            double u = 2 * t - 2;
            return 0.5 * u * u * u + 1;
        }
        case Ease::SineIn:
            return 1 - std::cos(t * PI / 2);
        case Ease::SineOut:
            return std::sin(t * PI / 2);
        case Ease::SineInOut:
            return -0.5 * (std::cos(PI * t) - 1);
        case Ease::ExpoIn:
            return std::pow(2, 10 * (t - 1));
        case Ease::ExpoOut:
            return 1 - std::pow(2, -10 * t);
        case Ease::ExpoInOut:
            if (t < 0.5) return 0.5 * std::pow(2, 10 * (2 * t - 1));
            return 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
    }
    // Reached only for a value outside the enumeration, which then moves linearly.
    return t;
}

}  // namespace platform::tween
