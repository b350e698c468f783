/*
 * Tests tween groups, which tweens and timers join through TweenOptions::group and which pause,
 * resume, stop or are destroyed as a unit. A fixture resets the global Tween engine and installs a
 * hand-stepped FrameClock before each test, so every step moves time by an exact amount and then
 * runs one Tween::update. The tests cover values and remaining time frozen across a pause, and
 * delays that count only while the group runs. They also cover stop and destruction dropping
 * tweens without completions, a group kept out of Tween::reset, overwrite across groups, and zero
 * durations that finish at once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Sprite.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenGroup.hpp"

using namespace platform::display;
using namespace platform::tween;

namespace {

// A fake clock stepped by hand, and an empty engine for every test.
class TweenGroupTest : public ::testing::Test {
protected:
    // Shared with the engine through setClock, so step can move time here and the engine sees it
    // on its next update.
    std::shared_ptr<FrameClock> clock = std::make_shared<FrameClock>();

    void SetUp() override {
        // Clears tweens left by any earlier test before this test's clock is installed.
        Tween::reset();
        Tween::setClock(clock);
    }
    // Resets again so no callback that captures this test's locals by reference can run after the
    // test has ended.
    void TearDown() override { Tween::reset(); }

    // Advances the clock first and then updates, so the update sees the whole step; step(0) runs
    // an update without moving time.
    void step(double seconds) {
        clock->advance(seconds);
        Tween::update();
    }
    // A linear ease makes positions exact fractions of the distance: 0.4 s of a 1 s tween to 100
    // gives x = 40.
    static TweenOptions linearIn(const std::shared_ptr<TweenGroup>& group) {
        TweenOptions options;
        options.ease = Ease::Linear;
        options.group = group;
        return options;
    }
};

TEST_F(TweenGroupTest, PauseFreezesAndResumeContinuesFromTheSameValue) {
    auto group = TweenGroup::create();
    auto s = std::make_shared<Sprite>();
    int done = 0;
    auto options = linearIn(group);
    options.onComplete = [&done] { ++done; };
    Tween::to(s, 1.0, {{"x", 100}}, options);
    step(0.4);
    EXPECT_NEAR(s->x(), 40, 1e-9);
    group->pause();
    EXPECT_TRUE(group->paused());
    // Ten seconds pass while paused, yet x stays at 40 and the tween still counts as active.
    step(10);
    EXPECT_NEAR(s->x(), 40, 1e-9);
    EXPECT_EQ(group->activeCount(), 1u);
    group->resume();
    EXPECT_FALSE(group->paused());
    step(0);
    EXPECT_NEAR(s->x(), 40, 1e-9);  // no jump on resume
    // After the resume only running time counts: 0.4 + 0.3 = 0.7 s gives x = 70.
    step(0.3);
    EXPECT_NEAR(s->x(), 70, 1e-9);
    // Adding 0.3 s reaches the full second, so x ends at 100 and the completion runs once.
    step(0.3);
    EXPECT_DOUBLE_EQ(s->x(), 100);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenGroupTest, PausedTimerDoesNotFireAndKeepsItsRemainingTime) {
    auto group = TweenGroup::create();
    int fired = 0;
    TweenOptions options;
    options.group = group;
    Tween::timer(
        1.0, [&fired] { ++fired; }, options);
    // 0.5 s runs before the pause, so 0.5 s remain after the resume: the 0.4 s step is not enough,
    // and the next 0.1 s fires the timer.
    step(0.5);
    group->pause();
    step(30);
    EXPECT_EQ(fired, 0);
    group->resume();
    step(0.4);
    EXPECT_EQ(fired, 0);
    step(0.1);
    EXPECT_EQ(fired, 1);
}

TEST_F(TweenGroupTest, DelayOfAPausedGroupWaits) {
    auto group = TweenGroup::create();
    auto s = std::make_shared<Sprite>();
    auto options = linearIn(group);
    options.delay = 1.0;
    group->pause();
    // Started while paused: its delay counts from the resume.
    Tween::to(s, 1.0, {{"x", 10}}, options);
    // The 5 s spent paused does not count. After the resume, 0.9 s of the 1 s delay passes; the
    // next 0.6 s ends the delay and runs 0.5 s of the tween, giving x = 5.
    step(5);
    group->resume();
    step(0.9);
    EXPECT_DOUBLE_EQ(s->x(), 0);
    step(0.6);
    EXPECT_DOUBLE_EQ(s->x(), 5);
}

TEST_F(TweenGroupTest, StopRunsNoCompletionAndLeavesOtherGroups) {
    auto group = TweenGroup::create();
    auto s = std::make_shared<Sprite>();
    auto other = std::make_shared<Sprite>();
    int done = 0;
    auto options = linearIn(group);
    options.onComplete = [&done] { ++done; };
    Tween::to(s, 1.0, {{"x", 100}}, options);
    Tween::timer(
        0.5, [&done] { ++done; }, options);
    Tween::to(other, 1.0, {{"y", 10}}, linearIn(nullptr));
    step(0.25);
    // The stop freezes s at 25, a quarter of 100, and drops both the tween and the timer that
    // share these options. The ungrouped tween on other still reaches 10.
    group->stop();
    EXPECT_EQ(group->activeCount(), 0u);
    step(2);
    EXPECT_EQ(done, 0);
    EXPECT_DOUBLE_EQ(s->x(), 25);
    EXPECT_DOUBLE_EQ(other->y(), 10);
    // Still usable after a stop.
    Tween::timer(
        0.1, [&done] { ++done; }, options);
    step(0.1);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenGroupTest, DestroyedGroupDropsItsTweensWithoutCompletions) {
    auto group = TweenGroup::create();
    int done = 0;
    TweenOptions options;
    options.group = group;
    auto handle = Tween::timer(
        0.5, [&done] { ++done; }, options);
    // Dropping the options' copy leaves the local pointer as the group's only holder, so resetting
    // it destroys the group.
    options.group.reset();  // the group's owner is its only holder
    EXPECT_TRUE(handle.active());
    group.reset();
    EXPECT_FALSE(handle.active());
    EXPECT_EQ(Tween::activeCount(), 0u);
    step(1);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenGroupTest, CompletionMayDestroyItsOwnGroup) {
    auto group = TweenGroup::create();
    int done = 0;
    TweenOptions options;
    options.group = group;
    Tween::timer(
        0.5,
        [&group, &done] {
            ++done;
            // The group is destroyed inside a completion, and the second timer, due at the same
            // moment, must not fire: done stays 1, not 11.
            group.reset();
        },
        options);
    Tween::timer(
        0.5, [&done] { done += 10; }, options);
    options.group.reset();
    step(0.5);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenGroupTest, ResetLeavesAKeptOutGroupRunning) {
    auto kept = TweenGroup::create();
    // Marks this group as one that Tween::reset leaves alone.
    kept->setKeptOutOfReset(true);
    EXPECT_TRUE(kept->keptOutOfReset());
    auto scene = TweenGroup::create();
    int keptFired = 0;
    int sceneFired = 0;
    int defaultFired = 0;
    TweenOptions keptOptions;
    keptOptions.group = kept;
    TweenOptions sceneOptions;
    sceneOptions.group = scene;
    Tween::timer(
        1.0, [&keptFired] { ++keptFired; }, keptOptions);
    Tween::timer(
        1.0, [&sceneFired] { ++sceneFired; }, sceneOptions);
    Tween::timer(1.0, [&defaultFired] { ++defaultFired; });
    // The reset empties the default group and the ordinary group but keeps the marked group's
    // timer, which still fires after one second.
    Tween::reset();
    EXPECT_EQ(kept->activeCount(), 1u);
    EXPECT_EQ(scene->activeCount(), 0u);
    EXPECT_EQ(Tween::defaultGroup()->activeCount(), 0u);
    step(1);
    EXPECT_EQ(keptFired, 1);
    EXPECT_EQ(sceneFired, 0);
    EXPECT_EQ(defaultFired, 0);
}

TEST_F(TweenGroupTest, OverwriteReachesAcrossGroups) {
    auto group = TweenGroup::create();
    auto s = std::make_shared<Sprite>();
    int done = 0;
    auto options = linearIn(group);
    options.onComplete = [&done] { ++done; };
    Tween::to(s, 1.0, {{"x", 100}}, options);
    // The second tween of x overwrites the first even though it belongs to another group. The
    // first group is left empty and its completion never runs.
    Tween::to(s, 1.0, {{"x", -100}}, linearIn(nullptr));
    EXPECT_EQ(group->activeCount(), 0u);
    step(1);
    EXPECT_EQ(done, 0);
    EXPECT_DOUBLE_EQ(s->x(), -100);
}

TEST_F(TweenGroupTest, ZeroDurationCompletesAtOnceEvenWhenPaused) {
    auto group = TweenGroup::create();
    group->pause();
    int done = 0;
    TweenOptions options;
    options.group = group;
    // A zero duration completes inside the timer call, before any step, even though its group is
    // paused.
    Tween::timer(
        0, [&done] { ++done; }, options);
    EXPECT_EQ(done, 1);
}

}  // namespace
