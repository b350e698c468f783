#pragma once

#include <optional>

#include "velmora/gl/Phases.hpp"

namespace velmora::gl {

// The successor rule of the turn phases.
class PhaseLogic {
public:
    explicit PhaseLogic(std::optional<Phases> start = std::nullopt);

    Phases getPhase() const { return currentPhase; }
    void advancePhase(bool gameOver);

    static Phases nextPhase(Phases phase, bool gameOver);

private:
    Phases currentPhase;
};

}  // namespace velmora::gl
