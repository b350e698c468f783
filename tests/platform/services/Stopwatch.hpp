#pragma once

#include <chrono>

namespace quillory_test {

// How long a call held its caller.
template <typename F>
std::chrono::milliseconds timeOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace quillory_test
