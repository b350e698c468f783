#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace velmora::gl {

namespace detail {

// The part of a callback field that a connection can reach: it outlives
// neither the field nor the model object, as connections hold it weakly.
class CallbackSlotBase {
public:
    virtual ~CallbackSlotBase() = default;
    // Puts the do-nothing default back.
    virtual void clear() = 0;

    // Counts installs, so that a connection knows whether its own function
    // is still the one in place.
    std::uint64_t installs = 0;
};

}  // namespace detail

// What a view keeps for a handler it connected to a model callback. Ending
// it (destruction or reset) puts the do-nothing default back, unless another
// handler was installed since: a view that goes away can never be called
// again, and it never removes a later view's handler. It does not keep the
// model object alive, and ending it after the model object is gone is safe.
class CallbackConnection {
public:
    CallbackConnection() = default;
    CallbackConnection(std::weak_ptr<detail::CallbackSlotBase> slot, std::uint64_t install)
        : slot_(std::move(slot)), install_(install) {}
    ~CallbackConnection() { reset(); }

    CallbackConnection(const CallbackConnection&) = delete;
    CallbackConnection& operator=(const CallbackConnection&) = delete;
    CallbackConnection(CallbackConnection&& other) noexcept
        : slot_(std::exchange(other.slot_, {})), install_(other.install_) {}
    CallbackConnection& operator=(CallbackConnection&& other) noexcept {
        if (this != &other) {
            reset();
            slot_ = std::exchange(other.slot_, {});
            install_ = other.install_;
        }
        return *this;
    }

    // Uninstalls the handler if it is still the one in place; then forgets it.
    void reset() {
        if (auto slot = slot_.lock(); slot && slot->installs == install_) slot->clear();
        slot_.reset();
    }

    // True while the model object lives and this handler is still installed.
    bool connected() const {
        auto slot = slot_.lock();
        return slot && slot->installs == install_;
    }

private:
    std::weak_ptr<detail::CallbackSlotBase> slot_;
    std::uint64_t install_ = 0;
};

}  // namespace velmora::gl
