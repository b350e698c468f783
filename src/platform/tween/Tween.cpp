/*
 * Runs every tween and timer from one engine: a list of shared states read against one frame
 * clock. to(), tint() and timer() build a state and pass it to launch(), which applies overwrites,
 * binds it to a group and sets its start time from that group's clock. launch() then either
 * finishes it at once or appends it to the list. Each frame, update() walks a copy of the list: it
 * starts each state when its time comes, places the target along the eased curve, and finishes it
 * after its last leg. Stopping only clears a state's active flag. Only update() and reset() erase
 * stopped states.
 */
#include "platform/tween/Tween.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObject.hpp"
#include "platform/trace/Trace.hpp"
#include "platform/tween/TweenState.hpp"

namespace platform::tween {

namespace {

// Reached only through engine(), so it is built on first use as a function-local static.
struct Engine {
    Engine() : defaultGroup(detail::makeGroup()) {}
    // The default group goes first, while the list it looks at still stands.
    ~Engine() {
        defaultGroup.reset();
        tweens.clear();
    }

    std::vector<std::shared_ptr<TweenState>> tweens;
    // Replaced only by setClock() with a non-null clock, so now() can always dereference it.
    std::shared_ptr<FrameClock> clock = std::make_shared<FrameClock>();
    std::shared_ptr<TweenGroup> defaultGroup;
};

Engine& engine() {
    static Engine e;
    return e;
}

double now() {
    return engine().clock->now();
}

// A misspelt property would animate nothing without a word: say which.
void traceUnknown(const display::DisplayObject& target, const std::string& name, const char* what) {
    // Only getNumber's result matters: false means the name is no readable number property.
    double ignored = 0;
    if (!target.getNumber(name, ignored)) {
        PLATFORM_TRACE(std::string(what) + " of \"" + name +
                       "\", which is no property of a display object: it does nothing");
    }
}

// Example: from 350° to 0° the change is -350; fmod keeps it, it is below -180 and becomes 10, so
// the turn goes 10° forward. A change of -540 becomes -180 and stays, because only values past
// ±180 move.
double shortestTurn(double change) {
    change = std::fmod(change, 360.0);
    if (change > 180) change -= 360;
    if (change < -180) change += 360;
    return change;
}

// Each of the eight channels moves linearly: p = 0 gives a and p = 1 gives b.
geom::ColorTransform mix(const geom::ColorTransform& a, const geom::ColorTransform& b, double p) {
    auto lerp = [p](double x, double y) { return x + (y - x) * p; };
    geom::ColorTransform r;
    r.redMultiplier = lerp(a.redMultiplier, b.redMultiplier);
    r.greenMultiplier = lerp(a.greenMultiplier, b.greenMultiplier);
    r.blueMultiplier = lerp(a.blueMultiplier, b.blueMultiplier);
    r.alphaMultiplier = lerp(a.alphaMultiplier, b.alphaMultiplier);
    r.redOffset = lerp(a.redOffset, b.redOffset);
    r.greenOffset = lerp(a.greenOffset, b.greenOffset);
    r.blueOffset = lerp(a.blueOffset, b.blueOffset);
    r.alphaOffset = lerp(a.alphaOffset, b.alphaOffset);
    return r;
}

// Reads the start values; shows a target that an alpha tween fades in.
void begin(TweenState& s, display::DisplayObject& target) {
    s.started = true;
    if (s.isTint) {
        s.tintStart = target.colorTransform();
        return;
    }
    for (auto& p : s.properties) {
        double v = 0;
        // A property the target cannot read starts at its end value, so its change is 0 and every
        // frame writes that end value.
        if (!target.getNumber(p.name, v)) v = p.end;
        p.start = v;
        p.change = p.end - v;
        if (p.name == "rotation" && s.options.smartRotation) p.change = shortestTurn(p.change);
        // Visibility switches on here, when the tween starts after its delay, not when it is set
        // up.
        if (p.name == "alpha" && s.options.autoVisible && p.end > 0 && !target.visible()) target.setVisible(true);
    }
}

// Puts the target at eased progress `p` along every property.
void place(TweenState& s, display::DisplayObject& target, double p) {
    if (s.isTint) {
        target.setColorTransform(mix(s.tintStart, s.tintEnd, p));
        return;
    }
    for (const auto& prop : s.properties) {
        double v;
        if (prop.control) {
            // The curve is a quadratic Bezier whose end is start + change, so a shortened rotation
            // is kept. Example: start 0, control 100, end 0 at p = 0.5 gives 0.25·0 + 0.5·100 +
            // 0.25·0 = 50.
            double u = 1 - p;
            v = u * u * prop.start + 2 * u * p * *prop.control + p * p * (prop.start + prop.change);
        } else {
            v = prop.start + prop.change * p;
        }
        target.setNumber(prop.name, v);
    }
}

void finish(const std::shared_ptr<TweenState>& s, display::DisplayObject* target) {
    if (target != nullptr) {
        // Reflected odd legs run back, so an odd repeat count ends at the start. Example: repeat 1
        // runs leg 0 forward and leg 1 back, so it is placed at p = 0.
        bool endsReflected = s->options.reflect && s->options.repeat > 0 && s->options.repeat % 2 == 1;
        place(*s, *target, endsReflected ? 0 : 1);
        // Tested after placing, so the alpha checked is the final one.
        if (s->options.autoVisible && !s->isTint && s->animates("alpha") && target->alpha() == 0) {
            target->setVisible(false);
        }
    }
    // Cleared before the completion runs. A handle queried inside the completion then reads the
    // tween as done, and a tween the completion starts does not find this one as active.
    s->active = false;
    // Copy: the completion may start tweens that reuse nothing of this one.
    auto done = s->options.onComplete;
    if (done) done();
}

// Stops every tween of `target` that shares a property with `s`.
void overwrite(const TweenState& s, const display::DisplayObject* target) {
    for (auto& other : engine().tweens) {
        // The new state is not in the list yet, so it never stops itself. Timers have no target
        // and are never hit.
        if (!other->active || !other->hasTarget || other->target.lock().get() != target) continue;
        bool shares = std::any_of(s.properties.begin(), s.properties.end(),
                                  [&other](const auto& p) { return other->animates(p.name); });
        // Tint states have no properties, so two tints must be matched here.
        if (s.isTint && other->isTint) shares = true;
        if (shares) other->active = false;
    }
}

TweenHandle launch(std::shared_ptr<TweenState> s, const std::shared_ptr<display::DisplayObject>& target) {
    if (target && s->options.overwrite) overwrite(*s, target.get());
    s->group = s->options.group ? s->options.group.get() : engine().defaultGroup.get();
    // The state must not keep its own group alive: a group that goes away
    // drops its tweens.
    s->options.group.reset();
    // A NaN, infinite or negative delay counts as none. Example: delay 0.5 at group time 2.0 gives
    // startTime 2.5.
    double delay = std::isfinite(s->options.delay) ? std::max(0.0, s->options.delay) : 0;
    // The group's time is used, so a tween set up in a paused group counts from where that group
    // stopped.
    s->startTime = s->group->now() + delay;
    // Written as !(d > 0) so that NaN becomes 0 along with negative durations.
    if (!(s->duration > 0)) s->duration = 0;
    if (delay <= 0) {
        if (target) begin(*s, *target);
        s->started = true;
        if (s->duration <= 0) {
            // Done before the call returns: callers rely on a zero stagger
            // running inside their own notification.
            finish(s, target.get());
            return TweenHandle(s);
        }
    }
    // Only tweens still to run enter the list; one finished above never does.
    engine().tweens.push_back(s);
    return TweenHandle(s);
}

}  // namespace

bool TweenState::animates(const std::string& name) const {
    // A tint animates only the pseudo-property, which is how stop() and overwrite() match it.
    if (isTint) return name == Tween::COLOR_TRANSFORM;
    return std::any_of(properties.begin(), properties.end(), [&name](const auto& p) { return p.name == name; });
}

TweenHandle Tween::to(const std::shared_ptr<display::DisplayObject>& target, double seconds, TweenProperties properties,
                      TweenOptions options) {
    // A null target gives an empty handle whose active() is false; nothing is traced or run, not
    // even the completion.
    if (!target) return {};
    auto s = std::make_shared<TweenState>();
    s->hasTarget = true;
    s->target = target;
    for (auto& p : properties) {
        traceUnknown(*target, p.name, "Tween");
        // The fields start and change stay 0 until begin() fills them.
        s->properties.push_back({std::move(p.name), p.value, p.control, 0, 0});
    }
    s->duration = seconds;
    s->options = std::move(options);
    return launch(std::move(s), target);
}

TweenHandle Tween::tint(const std::shared_ptr<display::DisplayObject>& target, double seconds, std::uint32_t color,
                        double strength, TweenOptions options) {
    if (!target) return {};
    auto s = std::make_shared<TweenState>();
    s->hasTarget = true;
    s->target = target;
    s->isTint = true;
    s->tintEnd = geom::ColorTransform::tint(color, strength);
    s->duration = seconds;
    s->options = std::move(options);
    return launch(std::move(s), target);
}

TweenHandle Tween::timer(double seconds, std::function<void()> onComplete, TweenOptions options) {
    auto s = std::make_shared<TweenState>();
    s->duration = seconds;
    s->options = std::move(options);
    s->options.overwrite = false;
    // A null onComplete keeps the one in options, which by default does nothing.
    if (onComplete) s->options.onComplete = std::move(onComplete);
    // With no target, timers skip begin, place and the visibility steps.
    return launch(std::move(s), nullptr);
}

void Tween::apply(const std::shared_ptr<display::DisplayObject>& target, const TweenProperties& properties) {
    if (!target) return;
    std::vector<std::string> names;
    for (const auto& p : properties) {
        traceUnknown(*target, p.name, "Setting");
        names.push_back(p.name);
    }
    // Stopping first keeps a running tween from writing over these values on the next update.
    stop(target.get(), names);
    for (const auto& p : properties) target->setNumber(p.name, p.value);
}

void Tween::stop(const display::DisplayObject* target, const std::vector<std::string>& properties) {
    if (target == nullptr) return;
    for (auto& s : engine().tweens) {
        if (!s->active || !s->hasTarget || s->target.lock().get() != target) continue;
        if (properties.empty()) {
            s->active = false;
            continue;
        }
        if (s->isTint) {
            if (std::find(properties.begin(), properties.end(), COLOR_TRANSFORM) != properties.end()) s->active = false;
            continue;
        }
        // Removes only the named properties; a tween that has others left keeps running them.
        std::erase_if(s->properties, [&properties](const auto& p) {
            return std::find(properties.begin(), properties.end(), p.name) != properties.end();
        });
        // A tween stripped of every property stops without its completion.
        if (s->properties.empty()) s->active = false;
    }
}

void Tween::reset() {
    for (auto& s : engine().tweens) {
        if (s->active && !s->group->keptOutOfReset()) s->active = false;
    }
    // Erases at once, unlike stop(). This is allowed inside a completion, because update() walks a
    // copy.
    std::erase_if(engine().tweens, [](const auto& s) { return !s->active; });
}

const std::shared_ptr<TweenGroup>& Tween::defaultGroup() {
    return engine().defaultGroup;
}

void Tween::update() {
    double t = now();
    // A snapshot: completions may start, stop or reset tweens.
    auto running = engine().tweens;
    for (const auto& s : running) {
        // A completion run earlier in this same walk may have cleared it.
        if (!s->active) continue;
        std::shared_ptr<display::DisplayObject> target;
        if (s->hasTarget) {
            target = s->target.lock();
            if (!target) {
                // The view is gone: drop the tween, and never run its completion.
                s->active = false;
                continue;
            }
        }
        // Frozen where it is; resume() moves its times on.
        if (s->group->paused()) continue;
        // Frame times are sums of 1/30 s steps: a nanosecond's rounding must
        // not hold a 0.5 s timer back by a whole frame.
        constexpr double SLACK = 1e-9;
        if (t < s->startTime - SLACK) continue;
        if (!s->started) {
            if (target) begin(*s, *target);
            s->started = true;
        }
        // Clamped because the slack lets t fall a hair before startTime.
        double elapsed = std::max(0.0, t - s->startTime);
        // A zero-length tween that waited out a delay finishes on the frame it starts, and
        // finish() places it at its end.
        if (s->duration <= 0) {
            finish(s, target.get());
            continue;
        }
        double ratio = elapsed / s->duration;
        // Example: elapsed 0.9999999999 over duration 1 snaps the ratio to 1.
        if (std::abs(ratio - std::round(ratio)) < SLACK) ratio = std::round(ratio);
        // Counts the whole legs done. Example: duration 1 and repeat 1 at elapsed 1.5 give legs 1
        // and within 0.5. At elapsed 2.0 legs is 2 > 1, so the tween finishes.
        double legs = std::floor(ratio);
        int repeat = s->options.repeat;
        // A negative repeat skips this test, so the tween runs until it is stopped.
        if (repeat >= 0 && legs > repeat) {
            finish(s, target.get());
            continue;
        }
        // A timer has nothing to place and only waits for its end.
        if (!target) continue;
        double within = ratio - legs;
        // Example: with reflect, leg 1 at within 0.25 is placed at ease(0.75).
        bool back = s->options.reflect && std::fmod(legs, 2.0) == 1.0;
        place(*s, *target, Easing::apply(s->options.ease, back ? 1 - within : within));
    }
    // Stopped states leave the list here. Handles then read them as inactive, and once nothing
    // else holds them the states are freed.
    std::erase_if(engine().tweens, [](const auto& s) { return !s->active; });
}

void Tween::setClock(std::shared_ptr<FrameClock> clock) {
    // A null clock is ignored, so the engine always has one.
    if (clock) engine().clock = std::move(clock);
}

const std::shared_ptr<FrameClock>& Tween::clock() {
    return engine().clock;
}

// Counts across all groups. States stopped but not yet erased are left out.
std::size_t Tween::activeCount() {
    return static_cast<std::size_t>(
        std::count_if(engine().tweens.begin(), engine().tweens.end(), [](const auto& s) { return s->active; }));
}

namespace detail {

double engineTime() {
    return now();
}

void dropGroup(const TweenGroup* group) {
    // Only marks them: update() may be walking its snapshot right now.
    for (auto& s : engine().tweens) {
        if (s->active && s->group == group) s->active = false;
    }
}

// Adding the paused time to startTime moves the start and every leg along, so progress resumes
// where it stood.
void delayGroup(const TweenGroup* group, double seconds) {
    for (auto& s : engine().tweens) {
        if (s->active && s->group == group) s->startTime += seconds;
    }
}

std::size_t countGroup(const TweenGroup* group) {
    return static_cast<std::size_t>(std::count_if(engine().tweens.begin(), engine().tweens.end(),
                                                  [group](const auto& s) { return s->active && s->group == group; }));
}

}  // namespace detail

}  // namespace platform::tween
