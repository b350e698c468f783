/*
 * Runs the model's phases after an action through the hospital: each step advances first, performs
 * only while the turn goes on, and finish repeats steps.
 */
#include "velmora/gl/TurnPhases.hpp"

#include "velmora/gl/Hospital.hpp"

namespace velmora::gl {

void TurnPhases::actionTaken(int forcedTurnToWin) const {
    // A forced-win turn of 3 wins when the turn number reads 4.
    if (winsByForce(forcedTurnToWin, hospital.getTurnNumber())) hospital.getEndCondition().setForceWin(true);
}

Phases TurnPhases::step(const std::function<void(Phases)>& advanced) const {
    hospital.advancePhase();
    const Phases phase = hospital.getPhase();
    if (advanced) advanced(phase);
    if (continuesAfter(phase)) hospital.performPhase();
    return hospital.getPhase();
}

void TurnPhases::finish(const std::function<void(Phases)>& performed) const {
    for (;;) {
        const Phases phase = step();
        if (!continuesAfter(phase)) return;
        if (performed) performed(phase);
    }
}

}  // namespace velmora::gl
