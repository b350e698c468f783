#pragma once

#include <memory>

namespace platform::tween {

struct TweenState;

// Refers to one tween or timer without keeping it alive.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

    // True while the tween is running or waiting out its delay.
    bool active() const;
    // Stops it without its completion.
    void stop();

private:
    std::weak_ptr<TweenState> state_;
};

}  // namespace platform::tween
