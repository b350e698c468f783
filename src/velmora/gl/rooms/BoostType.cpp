/*
 * Gives each booster type a fixed effect size and tells the three ward-area types from the
 * hospital-wide ones; the Booster constructor reads both.
 */
#include "velmora/gl/rooms/BoostType.hpp"

namespace velmora::gl::rooms {

int boostEffectSize(BoostType type) {
    switch (type) {
        case BoostType::CAPACITY:
            return 1;
        case BoostType::CURERATE:
            return 3;
        case BoostType::SUPERCURE:
            return 6;
        case BoostType::DEATHCAP:
            return 1;
        case BoostType::WAITING:
            return 2;
        case BoostType::STABILISEQUEUE:
            return 4;
    }
    // Reached only for a value outside the six enumerators.
    return 0;
}

bool boostHasArea(BoostType type) {
    return type == BoostType::CAPACITY || type == BoostType::CURERATE || type == BoostType::SUPERCURE;
}

}  // namespace velmora::gl::rooms
