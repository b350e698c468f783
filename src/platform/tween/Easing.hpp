#pragma once

namespace platform::tween {

enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    SineIn,
    SineOut,
    SineInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
};

// The standard easing curves: progress 0..1 in, eased progress out, with
// f(0) = 0 and f(1) = 1 exactly.
class Easing {
public:
    static double apply(Ease ease, double t);
};

}  // namespace platform::tween
