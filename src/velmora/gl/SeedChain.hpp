#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::gl {

// Random mode plays a chain of eight-letter seeds: each seed names the next,
// so a stored seed replays the same level until something advances it.

// The letters every seed of the chain is made of.
inline constexpr std::string_view RANDOM_SEED_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr int RANDOM_SEED_LENGTH = 8;

// The seed after `seed`: eight letters drawn from a generator seeded with the
// text of `seed`. Any text is accepted; the same text always gives the same
// next seed.
std::string nextRandomSeed(const std::string& seed);

// A first seed when none is stored yet: eight letters from a clock-seeded
// generator (two calls within the same second give the same seed).
std::string clockRandomSeed();

// Exactly eight letters A-Z. A stored value that fails this is treated as
// no stored seed at all.
bool isValidRandomSeed(const std::string& seed);

// The random mode's seed step over the stored seed, without the store:
// `stored` is the stored value (nothing when absent), `store` writes a new
// value (and must flush it at once). A missing or invalid stored value is
// replaced by a clock seed first (an invalid one with a trace line); with
// newSeed the seed then advances once along the chain. Returns the seed to
// build the level with, which is always the last value stored.
std::string stepRandomSeed(const std::optional<std::string>& stored, bool newSeed,
                           const std::function<void(const std::string&)>& store);

}  // namespace velmora::gl
