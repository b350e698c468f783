/*
 * Tracks the current turn phase and moves it on; the successor rule is a static pure function, so
 * any phase can be asked about without an instance.
 */
#include "velmora/gl/PhaseLogic.hpp"

namespace velmora::gl {

PhaseLogic::PhaseLogic(std::optional<Phases> start) : currentPhase(start.value_or(Phases::ACTION)) {}

void PhaseLogic::advancePhase(bool gameOver) {
    currentPhase = nextPhase(currentPhase, gameOver);
}

Phases PhaseLogic::nextPhase(Phases phase, bool gameOver) {
    // Checked before the switch, so a finished game leads to GAMEOVER from any phase, GAMEOVER
    // included.
    if (gameOver) return Phases::GAMEOVER;
    switch (phase) {
        case Phases::ACTION:
            return Phases::HEAL;
        case Phases::HEAL:
            return Phases::MOVE;
        case Phases::MOVE:
            return Phases::SICK;
        case Phases::SICK:
            return Phases::NEW;
        case Phases::NEW:
            return Phases::ACTION;
        case Phases::GAMEOVER:
            break;
    }
    return Phases::GAMEOVER;
}

}  // namespace velmora::gl
