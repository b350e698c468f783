#pragma once

#include <functional>
#include <utility>

namespace velmora::gl {

// A replaceable model callback. Views install their handlers here; the model
// calls it without checking, so it must never be empty: installing an empty
// function puts the do-nothing default back.
template <typename... Args>
class Callback {
public:
    using Function = std::function<void(Args...)>;

    Callback() : function_(&Callback::nothing) {}
    Callback(Function function) { assign(std::move(function)); }  // NOLINT: installed like a plain field

    Callback& operator=(Function function) {
        assign(std::move(function));
        return *this;
    }

    void operator()(Args... args) const { function_(std::forward<Args>(args)...); }

private:
    static void nothing(Args...) {}
    void assign(Function function) { function_ = function ? std::move(function) : Function(&Callback::nothing); }

    Function function_;
};

}  // namespace velmora::gl
