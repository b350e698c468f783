#include "velmora/gl/SeedChain.hpp"

#include "velmora/gl/Random.hpp"

namespace velmora::gl {

std::string nextRandomSeed(const std::string& seed) {
    return Random::fromText(seed).getRandomString(RANDOM_SEED_ALPHABET, RANDOM_SEED_LENGTH);
}

std::string clockRandomSeed() {
    return Random().getRandomString(RANDOM_SEED_ALPHABET, RANDOM_SEED_LENGTH);
}

bool isValidRandomSeed(const std::string& seed) {
    if (seed.size() != static_cast<std::size_t>(RANDOM_SEED_LENGTH)) return false;
    for (const char c : seed) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

}  // namespace velmora::gl
