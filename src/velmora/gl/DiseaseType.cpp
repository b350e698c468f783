/*
 * Gives each disease colour its starting health, cure rate and bed count, and its player-facing
 * and debug names.
 */
#include "velmora/gl/DiseaseType.hpp"

namespace velmora::gl {

int startingHealth(DiseaseType type) {
    switch (type) {
        case DiseaseType::GREEN:
            return 7;
        case DiseaseType::BROWN:
            return 4;
        // Every colour but GREEN and BROWN falls here, including any colour added to the enum
        // later.
        default:
            return 5;
    }
}

int defaultCureRate(DiseaseType type) {
    return type == DiseaseType::RED ? 5 : 2;
}

int defaultCapacity(DiseaseType type) {
    return type == DiseaseType::BLUE ? 2 : 1;
}

std::string colourName(DiseaseType type) {
    switch (type) {
        case DiseaseType::RED:
            return "red";
        case DiseaseType::GREEN:
            return "green";
        case DiseaseType::BLUE:
            return "blue";
        case DiseaseType::YELLOW:
            return "yellow";
        case DiseaseType::PURPLE:
            return "purple";
        case DiseaseType::BROWN:
            // BROWN's player-facing word is orange.
            return "orange";
    }
    // Reached only for a value outside the six enumerators, which gets an empty name.
    return "";
}

std::string diseaseTypeDebugText(DiseaseType type) {
    return "DiseaseType." + enumString(type);
}

}  // namespace velmora::gl
