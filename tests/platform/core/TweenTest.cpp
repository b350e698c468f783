/*
 * Tests the global Tween engine on a Sprite: easing, delays, overwrite rules, repeats with
 * reflection, rotation, alpha and visibility, size, motion paths, tint, apply, destroyed targets
 * and handles. A fixture resets the engine and installs a hand-stepped FrameClock. step advances
 * the clock and runs one update, and frames steps whole frames of 1/30 s. Expected values come
 * from the ease curve at the elapsed fraction of the duration. Most tests use the linear ease, so
 * each check is a plain fraction of the distance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/tween/Tween.hpp"

using namespace platform::display;
using namespace platform::tween;

namespace {

// Every test gets its own clock and an empty engine.
class TweenTest : public ::testing::Test {
protected:
    // Shared with the engine through setClock, so the test decides how much time each update sees.
    std::shared_ptr<FrameClock> clock = std::make_shared<FrameClock>();

    void SetUp() override {
        Tween::reset();
        Tween::setClock(clock);
    }
    // Resets after each test so no callback that captures this test's locals by reference runs
    // later.
    void TearDown() override { Tween::reset(); }

    void step(double seconds) {
        clock->advance(seconds);
        Tween::update();
    }
    // Whole frames of 1/30 s.
    void frames(int n) {
        // At 1/30 s a frame, 15 frames make 0.5 s, 30 make one second and 6 make 0.2 s; the tests
        // count frames against durations this way.
        for (int i = 0; i < n; ++i) step(1.0 / 30);
    }
};

// The reference exponential ease-out, 1 - 2^(-10t), pinned to exactly 1 at the end; at t = 0.5 it
// gives 1 - 1/32.
double expoOut(double t) {
    return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
}

}  // namespace

TEST_F(TweenTest, DefaultIsExponentialEaseOut) {
    auto s = std::make_shared<Sprite>();
    // With no options, each quarter must match expoOut, and the tween leaves the engine once it
    // ends.
    Tween::to(s, 1.0, {{"x", 100}});
    step(0.25);
    EXPECT_NEAR(s->x(), 100 * expoOut(0.25), 1e-9);
    step(0.25);
    EXPECT_NEAR(s->x(), 100 * expoOut(0.5), 1e-9);
    step(0.5);
    EXPECT_DOUBLE_EQ(s->x(), 100);
    EXPECT_EQ(Tween::activeCount(), 0u);
}

TEST_F(TweenTest, EasingCurves) {
    struct Case {
        Ease ease;
        double at;
        double expected;
    };
    // Values at an interior point, worked by hand: QuadInOut at 0.25 is 2 * 0.25^2 = 0.125, and
    // ExpoInOut at 0.25 is half of ExpoIn at 0.5.
    const Case cases[] = {
        {Ease::Linear, 0.3, 0.3},
        {Ease::QuadIn, 0.5, 0.25},
        {Ease::QuadOut, 0.5, 0.75},
        {Ease::QuadInOut, 0.25, 0.125},
        {Ease::QuadInOut, 0.75, 0.875},
        {Ease::CubicIn, 0.5, 0.125},
        {Ease::SineIn, 0.5, 1 - std::cos(std::numbers::pi / 4)},
        {Ease::SineOut, 0.5, std::sin(std::numbers::pi / 4)},
        {Ease::ExpoIn, 0.5, std::pow(2, -5)},
        {Ease::ExpoOut, 0.5, 1 - std::pow(2, -5)},
        {Ease::ExpoInOut, 0.25, 0.5 * std::pow(2, -5)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Easing::apply(c.ease, c.at), c.expected, 1e-12) << static_cast<int>(c.ease);
        // Every curve must hit 0 and 1 exactly at its ends, checked with no tolerance.
        EXPECT_EQ(Easing::apply(c.ease, 0), 0);
        EXPECT_EQ(Easing::apply(c.ease, 1), 1);
    }
}

TEST_F(TweenTest, DelayWaitsAndStartValuesAreReadAfterIt) {
    auto s = std::make_shared<Sprite>();
    // The start value is read when the half-second delay ends, not when to is called.
    Tween::to(s, 1.0, {{"scaleX", 2}}, {.ease = Ease::Linear, .delay = 0.5});
    step(0.25);
    s->setScaleX(1.5);  // moved by someone else while waiting
    step(0.25);
    EXPECT_DOUBLE_EQ(s->scaleX(), 1.5);
    step(0.5);
    // The start was read as 1.5 after the delay, so halfway through the scale is 1.5 + 0.5 * (2 -
    // 1.5) = 1.75.
    EXPECT_DOUBLE_EQ(s->scaleX(), 1.75);
}

TEST_F(TweenTest, OverwrittenTweensNeverComplete) {
    auto scene = std::make_shared<Sprite>();
    int firstDone = 0, delayedDone = 0, secondDone = 0, otherDone = 0;
    Tween::to(scene, 0.3, {{"x", -1200}}, {.onComplete = [&] { ++firstDone; }});
    Tween::to(scene, 0.3, {{"x", 500}, {"y", 5}}, {.delay = 1.0, .onComplete = [&] { ++delayedDone; }});
    Tween::to(scene, 0.3, {{"alpha", 0.5}}, {.onComplete = [&] { ++otherDone; }});  // shares nothing
    step(0.1);
    // This tween of x overwrites both earlier tweens of x, including the y of the delayed one, so
    // neither of them completes. The alpha tween shares no property and completes.
    Tween::to(scene, 0.3, {{"x", 0}}, {.onComplete = [&] { ++secondDone; }});
    frames(60);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(delayedDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(otherDone, 1);
    EXPECT_DOUBLE_EQ(scene->x(), 0);
    EXPECT_DOUBLE_EQ(scene->y(), 0);  // the overwritten tween stopped as a whole
}

TEST_F(TweenTest, OverwriteOffStacks) {
    auto s = std::make_shared<Sprite>();
    int done = 0;
    // With overwrite off, both tweens of x run side by side, and each completes within 30 frames
    // (one second).
    Tween::to(s, 0.2, {{"x", 10}}, {.overwrite = false, .onComplete = [&] { ++done; }});
    Tween::to(s, 0.4, {{"x", 20}}, {.overwrite = false, .onComplete = [&] { ++done; }});
    frames(30);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, ResetRunsNoCompletion) {
    auto s = std::make_shared<Sprite>();
    int done = 0;
    Tween::to(s, 0.3, {{"x", 10}}, {.onComplete = [&] { ++done; }});
    Tween::timer(0.5, [&] { ++done; });
    // The reset discards the tween and the timer without running either completion.
    Tween::reset();
    frames(30);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tween::activeCount(), 0u);
}

TEST_F(TweenTest, StopRunsNoCompletionAndCanNameProperties) {
    auto s = std::make_shared<Sprite>();
    int done = 0;
    Tween::to(s, 1, {{"x", 10}, {"y", 10}}, {.ease = Ease::Linear, .onComplete = [&] { ++done; }});
    step(0.5);
    // Stopping only x at 0.5 s holds it at 5, while y goes on to 7.5 at 0.75 s. The later stop of
    // everything freezes y there, with no completion.
    Tween::stop(s.get(), {"x"});
    step(0.25);
    EXPECT_DOUBLE_EQ(s->x(), 5);
    EXPECT_DOUBLE_EQ(s->y(), 7.5);
    Tween::stop(s.get());
    frames(30);
    EXPECT_EQ(done, 0);
    EXPECT_DOUBLE_EQ(s->y(), 7.5);
}

TEST_F(TweenTest, ZeroDurationCompletesBeforeTheCallReturns) {
    auto s = std::make_shared<Sprite>();
    std::vector<int> order;
    Tween::timer(0, [&] { order.push_back(1); });
    order.push_back(2);
    Tween::to(s, 0, {{"x", 42}}, {.onComplete = [&] { order.push_back(3); }});
    order.push_back(4);
    // A negative duration acts like zero, so this timer also fires before the call returns, and
    // the order stays 1 to 5.
    Tween::timer(-1, [&] { order.push_back(5); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_DOUBLE_EQ(s->x(), 42);
    EXPECT_EQ(Tween::activeCount(), 0u);
}

TEST_F(TweenTest, TimersFireOnTimeAndNeverOverwriteEachOther) {
    int a = 0, b = 0;
    Tween::timer(0.5, [&] { ++a; });
    Tween::timer(0.5, [&] { ++b; });
    // Fourteen frames fall short of 0.5 s, and the fifteenth brings the total to it. Both timers
    // fire, because timers never overwrite each other.
    frames(14);
    EXPECT_EQ(a + b, 0);
    frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(TweenTest, TinyChangesStillRunTheFullTime) {
    auto s = std::make_shared<Sprite>();
    bool done = false;
    // A change of only 0.0001 still takes the full 0.2 s: five frames are not enough, and the
    // sixth completes it.
    Tween::to(s, 0.2, {{"scaleX", 1.0001}}, {.onComplete = [&] { done = true; }});
    frames(5);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, ReflectForeverOscillatesWithThePeriod) {
    auto s = std::make_shared<Sprite>();
    bool done = false;
    Tween::to(s, 0.5, {{"alpha", 0.2}},
              {.ease = Ease::Linear, .repeat = -1, .reflect = true, .onComplete = [&] { done = true; }});
    struct Sample {
        double at;
        double alpha;
    };
    // Out in 0.5 s, back in 0.5 s: a period of one second, for ever.
    const Sample samples[] = {{0.25, 0.6},  {0.5, 0.2},   {0.75, 0.6}, {1.0, 1.0},
                              {1.125, 0.8}, {10.25, 0.6}, {10.5, 0.2}};
    // The step is the gap since the last sample, so each check sees the total time from the start.
    // At 1.125 s the tween is a quarter into an outward leg, so alpha is 1 - 0.8 * 0.25 = 0.8.
    double now = 0;
    for (const Sample& sample : samples) {
        step(sample.at - now);
        now = sample.at;
        EXPECT_NEAR(s->alpha(), sample.alpha, 1e-9) << "at " << sample.at;
    }
    EXPECT_FALSE(done);
    // Alpha never reaches 0 here, so the sprite stays visible.
    EXPECT_TRUE(s->visible());
}

TEST_F(TweenTest, ReflectedLegsRunTheEaseBackwards) {
    auto s = std::make_shared<Sprite>();
    // At 1.25 s the tween is a quarter into its return leg. Running the ease backwards puts y
    // where the forward ease is at 0.75, that is, -8 * expoOut(0.75).
    Tween::to(s, 1, {{"y", -8}}, {.repeat = -1, .reflect = true});  // exponential ease-out
    step(1.25);
    EXPECT_NEAR(s->y(), -8 * expoOut(0.75), 1e-9);
}

TEST_F(TweenTest, FiniteRepeatsEndWhereTheLastLegEnds) {
    auto s = std::make_shared<Sprite>();
    int done = 0;
    // One repeat with reflect goes out in 0.5 s and back in 0.5 s. At 0.75 s x is halfway back, at
    // 5; by 1.25 s both legs are done and x ends at 0, where the last leg ends.
    Tween::to(s, 0.5, {{"x", 10}}, {.ease = Ease::Linear, .repeat = 1, .reflect = true, .onComplete = [&] { ++done; }});
    step(0.75);
    EXPECT_NEAR(s->x(), 5, 1e-9);
    step(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(s->x(), 0);
}

TEST_F(TweenTest, ShortestRotation) {
    auto s = std::make_shared<Sprite>();
    s->setRotation(170);
    // From 170 to -170 the short way crosses 180: at half time the angle is 180 or -180, and at
    // three quarters it is -175.
    Tween::to(s, 1, {{"rotation", -170}}, {.ease = Ease::Linear, .smartRotation = true});
    step(0.5);
    EXPECT_NEAR(std::abs(s->rotation()), 180, 1e-9);
    step(0.25);
    EXPECT_NEAR(s->rotation(), -175, 1e-9);
    step(0.25);
    EXPECT_NEAR(s->rotation(), -170, 1e-9);

    // Without it the long way round.
    s->setRotation(170);
    Tween::to(s, 1, {{"rotation", -170}}, {.ease = Ease::Linear});
    step(0.5);
    // Without smartRotation the angle moves through 0, the long way round.
    EXPECT_NEAR(s->rotation(), 0, 1e-9);
}

TEST_F(TweenTest, AlphaToZeroHidesAndFadeInShows) {
    auto menu = std::make_shared<Sprite>();
    Tween::to(menu, 0.2, {{"alpha", 0}});
    frames(3);
    EXPECT_TRUE(menu->visible());  // still visible (and clickable) while fading
    // Six frames make the full 0.2 s, so alpha reaches 0 and the sprite is hidden.
    frames(3);
    EXPECT_EQ(menu->alpha(), 0);
    EXPECT_FALSE(menu->visible());

    Tween::to(menu, 0.2, {{"alpha", 1}}, {.delay = 0.1});
    // The fade-in is delayed, so the sprite stays hidden until it starts; four frames, about 0.133
    // s, pass the 0.1 s delay and show it.
    EXPECT_FALSE(menu->visible());
    frames(4);
    EXPECT_TRUE(menu->visible());
}

TEST_F(TweenTest, WidthAndHeightAreTweenable) {
    auto body = std::make_shared<Sprite>();
    body->graphics().beginFill(0);
    body->graphics().drawRect(0, 0, 50, 100);
    // The 50 by 100 rectangle passes 75 by 75 halfway and ends as a scale of 2 by 0.5.
    Tween::to(body, 1, {{"width", 100}, {"height", 50}}, {.ease = Ease::Linear});
    step(0.5);
    EXPECT_NEAR(body->width(), 75, 1e-9);
    EXPECT_NEAR(body->height(), 75, 1e-9);
    step(0.5);
    EXPECT_DOUBLE_EQ(body->scaleX(), 2);
    EXPECT_DOUBLE_EQ(body->scaleY(), 0.5);
}

TEST_F(TweenTest, MotionPathFollowsAQuadraticBezier) {
    auto p = std::make_shared<Sprite>();
    p->setX(0);
    p->setY(0);
    // The third value of each property is a control point, so the path runs from (0, 0) through
    // control point (0, -120) to (100, 0).
    Tween::to(p, 1, {{"x", 100, 0.0}, {"y", 0, -120.0}}, {.ease = Ease::Linear});
    step(0.5);
    // (1-t)^2 s + 2(1-t)t c + t^2 e at t = 0.5
    EXPECT_NEAR(p->x(), 25, 1e-9);
    EXPECT_NEAR(p->y(), -60, 1e-9);
    step(0.5);
    EXPECT_DOUBLE_EQ(p->x(), 100);
    EXPECT_DOUBLE_EQ(p->y(), 0);
}

TEST_F(TweenTest, TintTweensTheColourTransform) {
    auto s = std::make_shared<Sprite>();
    // A tint toward white at amount 0.1 is, halfway through, a multiplier of 1 - 0.05 = 0.95 and a
    // red offset of 0.05 * 255 = 12.75.
    Tween::tint(s, 1, 0xFFFFFF, 0.1, {.ease = Ease::Linear});
    step(0.5);
    EXPECT_NEAR(s->colorTransform().redMultiplier, 0.95, 1e-12);
    EXPECT_NEAR(s->colorTransform().redOffset, 12.75, 1e-12);
    // A zero-second tint resets at once and replaces the running one.
    Tween::tint(s, 0, 0x000000, 0);
    EXPECT_TRUE(s->colorTransform().isIdentity());
    step(1);
    EXPECT_TRUE(s->colorTransform().isIdentity());
}

TEST_F(TweenTest, ApplySetsAtOnceAndStopsThoseProperties) {
    auto s = std::make_shared<Sprite>();
    int done = 0;
    Tween::to(s, 1, {{"x", 100}}, {.onComplete = [&] { ++done; }});
    Tween::to(s, 1, {{"y", 100}}, {.ease = Ease::Linear});
    step(0.5);
    // apply sets x at once and stops the tween of x, so its completion never runs; the separate
    // tween of y still reaches 100.
    Tween::apply(s, {{"x", s->x()}});
    double heldX = s->x();
    step(1);
    EXPECT_EQ(done, 0);
    EXPECT_DOUBLE_EQ(s->x(), heldX);
    EXPECT_DOUBLE_EQ(s->y(), 100);
}

TEST_F(TweenTest, DestroyedTargetsAreDroppedWithoutCompletion) {
    auto s = std::make_shared<Sprite>();
    int done = 0;
    Tween::to(s, 0.5, {{"x", 10}}, {.repeat = -1, .reflect = true});
    Tween::to(s, 0.5, {{"y", 10}}, {.onComplete = [&] { ++done; }});
    EXPECT_EQ(Tween::activeCount(), 2u);
    // Dropping the only owner destroys the sprite. The next updates drop both tweens, the endless
    // one included, and run no completion.
    s.reset();
    frames(30);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tween::activeCount(), 0u);
}

TEST_F(TweenTest, CompletionsMayStartAndResetTweens) {
    auto s = std::make_shared<Sprite>();
    int hops = 0;
    // The completion starts a new endless tween on the same sprite from inside an update, and
    // exactly one tween is left active afterwards.
    Tween::to(s, 0.1, {{"y", 0}}, {.onComplete = [&] {
                  ++hops;
                  Tween::to(s, 0.13, {{"y", -10}}, {.repeat = -1, .reflect = true});
              }});
    frames(3);
    EXPECT_EQ(hops, 1);
    EXPECT_EQ(Tween::activeCount(), 1u);
    // A timer that calls reset from its own completion empties the engine within the next six
    // frames.
    Tween::timer(0.1, [] { Tween::reset(); });
    frames(6);
    EXPECT_EQ(Tween::activeCount(), 0u);
}

TEST_F(TweenTest, HandlesReportAndStop) {
    auto s = std::make_shared<Sprite>();
    int done = 0;
    // The handle reports whether its tween still runs. Stopping through it skips the completion
    // and leaves x at its start of 0.
    TweenHandle h = Tween::to(s, 1, {{"x", 10}}, {.onComplete = [&] { ++done; }});
    EXPECT_TRUE(h.active());
    h.stop();
    EXPECT_FALSE(h.active());
    frames(40);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(s->x(), 0);
}
