#pragma once

#include <cmath>
#include <cstdint>

#include "velmora/gl/Random.hpp"

namespace quillory_test {

// A generator whose next step lands on `next`, so that its next getFloat()
// is next / MAX: lets a test choose the value a weighted walk sees.
inline velmora::gl::Random randomYielding(std::int64_t next) {
    constexpr std::int64_t inverse = 1407677000;  // 16807 * inverse == 1 (mod MAX)
    return velmora::gl::Random::fromLong((next * inverse) % velmora::gl::Random::MAX);
}

inline velmora::gl::Random randomYieldingFloat(double f) {
    return randomYielding(static_cast<std::int64_t>(std::llround(f * static_cast<double>(velmora::gl::Random::MAX))));
}

// How many steps lead from `before` to `after` (-1 when none within limit):
// the number of draws an operation took.
inline int stepsBetween(velmora::gl::Random before, const velmora::gl::Random& after, int limit = 1000) {
    for (int steps = 0; steps <= limit; ++steps) {
        if (before.getSeed() == after.getSeed()) return steps;
        before.getRand();
    }
    return -1;
}

}  // namespace quillory_test
