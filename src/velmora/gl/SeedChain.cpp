#include "velmora/gl/SeedChain.hpp"

#include "velmora/Trace.hpp"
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

std::string stepRandomSeed(const std::optional<std::string>& stored, bool newSeed,
                           const std::function<void(const std::string&)>& store) {
    std::string seed;
    if (stored && isValidRandomSeed(*stored)) {
        seed = *stored;
    } else {
        // A damaged record must not become the level: anything else would
        // hash to some level, but no chain the player ever saw leads there.
        if (stored) TRACE("stored random seed is not eight letters A-Z; a new seed replaces it");
        seed = clockRandomSeed();
        store(seed);
    }
    if (newSeed) {
        seed = nextRandomSeed(seed);
        store(seed);
    }
    return seed;
}

}  // namespace velmora::gl
