#pragma once

#include <cstddef>
#include <memory>

namespace platform::tween {

class TweenGroup;
namespace detail {
// Makes a group without touching the engine (the engine's default group).
std::shared_ptr<TweenGroup> makeGroup();
}  // namespace detail

// An owner of tweens and timers that can be paused, resumed and stopped on
// its own: a scene owns one for its animations and timers, pauses it while
// a panel is shown over it and stops it when it is left for good. Every
// tween and timer belongs to a group, the default group when none is given.
//
// A paused group's clock stands still: its tweens and timers stay where they
// are, delays included, and carry on from there when it resumes, with no
// jump. Destroying a group drops its tweens without their completions.
class TweenGroup {
    // Only create() makes groups; the key lets it use make_shared.
    class Key {
        friend std::shared_ptr<TweenGroup> detail::makeGroup();
        Key() = default;
    };
    friend std::shared_ptr<TweenGroup> detail::makeGroup();

public:
    static std::shared_ptr<TweenGroup> create();
    explicit TweenGroup(Key) {}
    ~TweenGroup();

    TweenGroup(const TweenGroup&) = delete;
    TweenGroup& operator=(const TweenGroup&) = delete;

    void pause();
    void resume();
    bool paused() const { return paused_; }
    // Drops every tween and timer of the group without completions. The
    // group stays usable.
    void stop();
    // A kept-out group survives Tween::reset() (a music timer that must
    // outlive scene changes).
    void setKeptOutOfReset(bool kept) { keptOutOfReset_ = kept; }
    bool keptOutOfReset() const { return keptOutOfReset_; }
    // Tweens and timers of the group running or waiting.
    std::size_t activeCount() const;

    // The group's clock: the application clock less the time spent paused.
    double now() const;

private:
    bool paused_ = false;
    bool keptOutOfReset_ = false;
    // The application clock's time when the group was paused.
    double pausedAt_ = 0;
};

}  // namespace platform::tween
