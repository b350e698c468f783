#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tween/Easing.hpp"
#include "platform/tween/FrameClock.hpp"
#include "platform/tween/TweenGroup.hpp"
#include "platform/tween/TweenHandle.hpp"

namespace platform::display {
class DisplayObject;
}

namespace platform::tween {

// One animated property: its end value and, for a motion path, the control
// value of a quadratic Bezier curve from the start value to the end value.
struct TweenProperty {
    TweenProperty(std::string n, double v) : name(std::move(n)), value(v) {}
    TweenProperty(std::string n, double v, double c) : name(std::move(n)), value(v), control(c) {}

    std::string name;
    double value = 0;
    std::optional<double> control;
};
using TweenProperties = std::vector<TweenProperty>;

struct TweenOptions {
    Ease ease = Ease::ExpoOut;
    double delay = 0;
    // Further legs after the first; -1 repeats for ever.
    int repeat = 0;
    // Every other leg runs back: value = start + change * ease(1 - t).
    bool reflect = false;
    // Rotations turn the shorter way.
    bool smartRotation = false;
    // Stop (without completion) every running or waiting tween of the same
    // target that animates any of these properties.
    bool overwrite = true;
    // A tween towards a non-zero alpha shows an invisible target when it
    // starts; one that ends at alpha 0 hides it.
    bool autoVisible = true;
    std::function<void()> onComplete = [] {};
    // The owner that can pause, resume and stop it; null is the default
    // group.
    std::shared_ptr<TweenGroup> group = nullptr;
};

// The tween engine. Everything runs on the main thread, advanced once per
// frame by update() from the injected clock (Stage::advanceFrame does it).
//
// Targets are held weakly: a tween whose target is destroyed is dropped
// without its completion. A target that is merely removed from the display
// keeps animating, as it is still alive and may be shown again. A completion
// that captures its own target strongly keeps it alive until the tween ends
// (for a tween that repeats for ever, until it is stopped): capture it weakly.
//
// Start values are read when a tween starts, after its delay. A tween or
// timer of 0 seconds or less (and no delay) applies its values and runs its
// completion before the call that set it up returns, also in a paused group.
//
// Every tween and timer belongs to a TweenGroup (TweenOptions::group).
// Overwrites, stop(target) and activeCount() work across all groups.
class Tween {
public:
    static TweenHandle to(const std::shared_ptr<display::DisplayObject>& target, double seconds,
                          TweenProperties properties, TweenOptions options = {});
    // Tweens the target's colour transform towards a tint of `color`
    // (0xRRGGBB) at `strength` (0 = no tint).
    static TweenHandle tint(const std::shared_ptr<display::DisplayObject>& target, double seconds, std::uint32_t color,
                            double strength, TweenOptions options = {});
    // A tween of nothing. Timers never overwrite each other.
    static TweenHandle timer(double seconds, std::function<void()> onComplete, TweenOptions options = {});
    // Sets the values now and stops running tweens of those properties
    // without their completions.
    static void apply(const std::shared_ptr<display::DisplayObject>& target, const TweenProperties& properties);
    // Stops the target's tweens (only the named properties, when given),
    // without completions.
    static void stop(const display::DisplayObject* target, const std::vector<std::string>& properties = {});
    // Stops every tween and timer without completions, except those of the
    // groups kept out of reset.
    static void reset();
    // The group of tweens and timers that name none.
    static const std::shared_ptr<TweenGroup>& defaultGroup();

    // Advances every tween to the clock's current time.
    static void update();
    static void setClock(std::shared_ptr<FrameClock> clock);
    static const std::shared_ptr<FrameClock>& clock();
    // Tweens and timers running or waiting.
    static std::size_t activeCount();

    // The pseudo-property a tint tween animates, for stop() and overwrites.
    static inline const std::string COLOR_TRANSFORM = "colorTransform";
};

}  // namespace platform::tween
