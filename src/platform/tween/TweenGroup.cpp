#include "platform/tween/TweenGroup.hpp"

#include <algorithm>

#include "platform/tween/TweenState.hpp"

namespace platform::tween {

namespace detail {
std::shared_ptr<TweenGroup> makeGroup() {
    return std::make_shared<TweenGroup>(TweenGroup::Key());
}
}  // namespace detail

std::shared_ptr<TweenGroup> TweenGroup::create() {
    // The engine is built before the first group, so that it is torn down
    // after every group that a long-lived object owns.
    detail::engineTime();
    return detail::makeGroup();
}

TweenGroup::~TweenGroup() {
    detail::dropGroup(this);
}

void TweenGroup::pause() {
    if (paused_) return;
    paused_ = true;
    pausedAt_ = detail::engineTime();
}

void TweenGroup::resume() {
    if (!paused_) return;
    paused_ = false;
    // A new clock (a test's) may start earlier than the old one stopped:
    // never move anything backwards.
    detail::delayGroup(this, std::max(0.0, detail::engineTime() - pausedAt_));
}

void TweenGroup::stop() {
    detail::dropGroup(this);
}

std::size_t TweenGroup::activeCount() const {
    return detail::countGroup(this);
}

double TweenGroup::now() const {
    return paused_ ? pausedAt_ : detail::engineTime();
}

}  // namespace platform::tween
