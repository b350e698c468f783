/*
 * Draws a disease colour from the game's generator and formats a disease for debug dumps.
 */
#include "velmora/gl/Disease.hpp"

#include "velmora/gl/Random.hpp"

namespace velmora::gl {

DiseaseType Disease::getRandomType(Random& random) {
    return random.getRandomEnum<DiseaseType>();
}

std::string Disease::toString() const {
    return "Disease: " + diseaseTypeDebugText(type);
}

}  // namespace velmora::gl
