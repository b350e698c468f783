/*
 * Reads or clears a tween's active flag through a weak reference; a freed tween reads as inactive.
 */
#include "platform/tween/TweenHandle.hpp"

#include "platform/tween/TweenState.hpp"

namespace platform::tween {

bool TweenHandle::active() const {
    auto state = state_.lock();
    return state && state->active;
}

void TweenHandle::stop() {
    if (auto state = state_.lock()) state->active = false;
}

}  // namespace platform::tween
