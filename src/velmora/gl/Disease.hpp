#pragma once

#include <string>

#include "velmora/gl/DiseaseType.hpp"

namespace velmora::gl {

class Random;

// The colour a patient carries; fixed for the patient's life.
class Disease {
public:
    explicit Disease(DiseaseType type) : type(type) {}

    // A uniform colour in index order: exactly one step of the generator.
    static DiseaseType getRandomType(Random& random);

    std::string toString() const;

    const DiseaseType type;
};

}  // namespace velmora::gl
