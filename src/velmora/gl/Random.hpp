#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/Enum.hpp"

namespace velmora::gl {

// The one source of chance: the minimal-standard multiplicative generator
// (multiplier 16807, modulus 2^31 - 1). Every caller draws a fixed number of
// steps per operation; a game's determinism rests on that count.
class Random {
public:
    static constexpr std::int64_t MAX = 2147483647;

    // Milliseconds since the epoch; replaceable so that tests can pin the
    // clock-seeded form.
    using Clock = std::function<double()>;
    static Clock setClock(Clock clock);

    // Seeding, first rule that applies: a text (hashed through MD5), an
    // integer, a 64-bit number other than 0, else the clock (then two steps
    // are discarded). Number seeds outside 1 .. MAX - 1 are folded into
    // range as |v| mod MAX, so no seed can overflow the step or index out of
    // range; 0 stays 0 and the first step then gives 1.
    explicit Random(std::optional<std::int64_t> longSeed = std::nullopt,
                    std::optional<std::int32_t> intSeed = std::nullopt,
                    std::optional<std::string> textSeed = std::nullopt);

    static Random fromText(std::string_view text) { return Random(std::nullopt, std::nullopt, std::string(text)); }
    static Random fromInt(std::int32_t seed) { return Random(std::nullopt, seed); }
    static Random fromLong(std::int64_t seed) { return Random(seed); }

    static std::int64_t seedFromString(std::string_view text);
    // MD5 digest of the text as 32 lowercase hex characters.
    static std::string md5Hex(std::string_view text);

    std::int64_t getRand();
    std::int32_t getRandInt();
    double getFloat();
    std::int64_t getSeed() const { return seed_; }
    std::int32_t getSeedInt() const { return static_cast<std::int32_t>(seed_); }

    // length <= 0 gives "" without a step; otherwise one step per character.
    std::string getRandomString(std::string_view alphabet, int length);

    // One step; an empty list gives nothing (the step is still taken).
    template <typename T>
    std::optional<T> getRandomArray(const std::vector<T>& items) {
        const double f = getFloat();
        if (items.empty()) return std::nullopt;
        return items[pick(f, items.size())];
    }

    // One step; each value equally likely, counted in index order.
    template <typename E>
    E getRandomEnum() {
        return enumFromIndex<E>(pick(getFloat(), enumCount<E>()));
    }

    static std::int64_t getMax() { return MAX; }
    static std::int32_t getMaxInt() { return 2147483647; }

    // floor(f * n), kept inside 0 .. n - 1.
    static std::size_t pick(double f, std::size_t n) {
        auto i = static_cast<std::size_t>(std::floor(f * static_cast<double>(n)));
        return i < n ? i : n - 1;
    }

private:
    static std::int64_t normalise(std::int64_t v);
    void step();

    std::int64_t seed_ = 1;
};

}  // namespace velmora::gl
