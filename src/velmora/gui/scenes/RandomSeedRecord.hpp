#pragma once

#include <string>

namespace velmora::gui::scenes {

// The random-mode seed kept between runs in the record "seed.random", field
// "seed": eight letters A-Z, stored as plain text and flushed at every change.
class RandomSeedRecord {
public:
    static inline const std::string RECORD = "seed.random";
    static inline const std::string FIELD = "seed";

    RandomSeedRecord() = delete;

    // The seed to play: the stored one, made from the clock first when none
    // is stored (or the stored value is not a seed), and advanced along the
    // chain first when `advance` is set.
    static std::string next(bool advance);
};

}  // namespace velmora::gui::scenes
