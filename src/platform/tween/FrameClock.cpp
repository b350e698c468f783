/*
 * Sums valid frame steps into a running time and keeps the last step.
 */
#include "platform/tween/FrameClock.hpp"

#include <cmath>

namespace platform::tween {

void FrameClock::advance(double seconds) {
    elapsed_ = (std::isfinite(seconds) && seconds > 0) ? seconds : 0;
    now_ += elapsed_;
}

}  // namespace platform::tween
