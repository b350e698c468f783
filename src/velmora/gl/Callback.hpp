#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "velmora/gl/CallbackConnection.hpp"

namespace velmora::gl {

// A replaceable model callback: one slot, as the model's notifications are
// single handlers. The model calls it without checking, so it is never
// empty: installing an empty function puts the do-nothing default back.
//
// Views install through connect(), which hands back a connection that
// uninstalls the handler when the view ends (unless another handler has
// been installed since). Plain assignment still installs a handler for good.
//
// A handler may replace or uninstall itself while it runs (a view that is
// discarded inside its own notification): the running function is kept
// alive until it returns.
template <typename... Args>
class Callback {
public:
    using Function = std::function<void(Args...)>;

    Callback() : slot_(std::make_shared<Slot>()) {}
    Callback(Function function) : Callback() { slot_->install(std::move(function)); }  // NOLINT: a plain field

    // A copy (a model clone) takes the handler but none of the connections:
    // ending the original's connection leaves the copy's handler alone.
    Callback(const Callback& other) : Callback() { slot_->install(other.slot_->function); }
    Callback& operator=(const Callback& other) {
        if (this != &other) slot_->install(other.slot_->function);
        return *this;
    }

    Callback& operator=(Function function) {
        slot_->install(std::move(function));
        return *this;
    }

    // Installs f for as long as the returned connection lives.
    [[nodiscard]] CallbackConnection connect(Function f) {
        slot_->install(std::move(f));
        return CallbackConnection(slot_, slot_->installs);
    }

    void operator()(Args... args) const {
        // Held for the call: the handler may end the model object's last
        // owner, or replace itself, while it runs.
        const std::shared_ptr<Slot> slot = slot_;
        ++slot->calling;
        struct Leave {
            Slot& slot;
            ~Leave() {
                if (--slot.calling == 0) slot.retired.clear();
            }
        } leave{*slot};
        slot->function(std::forward<Args>(args)...);
    }

private:
    struct Slot : detail::CallbackSlotBase {
        Function function = &Callback::nothing;
        int calling = 0;
        // Handlers replaced while a call was running, freed when it ends.
        std::vector<Function> retired;

        void install(Function f) {
            ++installs;
            if (calling > 0) retired.push_back(std::move(function));
            function = f ? std::move(f) : Function(&Callback::nothing);
        }
        void clear() override { install(nullptr); }
    };

    static void nothing(Args...) {}

    std::shared_ptr<Slot> slot_;
};

}  // namespace velmora::gl
