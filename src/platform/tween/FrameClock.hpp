#pragma once

namespace platform::tween {

// The one clock everything that moves reads. The application advances it once
// per frame by the frame's elapsed seconds; tests advance it by hand.
class FrameClock {
public:
    double now() const { return now_; }
    // The last step.
    double elapsed() const { return elapsed_; }
    // Negative, NaN or infinite steps count as 0: time never runs backwards.
    void advance(double seconds);

private:
    double now_ = 0;
    double elapsed_ = 0;
};

}  // namespace platform::tween
