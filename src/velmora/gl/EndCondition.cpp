/*
 * Holds one game's cure and death targets and checks them against the hospital's counters.
 */
#include "velmora/gl/EndCondition.hpp"

#include "velmora/gl/Hospital.hpp"

namespace velmora::gl {

EndCondition::EndCondition(Hospital* hospital, WinCondition win, LoseCondition lose,
                           std::optional<int> numPatientsToCure, std::optional<int> numPatientsToKill)
    : hospital(hospital), winCondition(win), loseCondition(lose) {
    // Here -1 means no target given; any other number, zero or negative included, is stored as
    // given.
    if (numPatientsToCure && *numPatientsToCure != -1) this->numPatientsToCure = *numPatientsToCure;
    if (numPatientsToKill && *numPatientsToKill != -1) this->numPatientsToKill = *numPatientsToKill;
}

bool EndCondition::winCheck() const {
    if (forceWin) return true;
    // FILLGRID has no check of its own, so under it only forceWin wins.
    if (winCondition == WinCondition::CUREPATIENTS) return hospital->getCureCount() >= numPatientsToCure;
    return false;
}

bool EndCondition::loseCheck() const {
    // The game is lost once the deaths reach the target. The lose condition's kind is never read.
    return hospital->getDeathCount() >= numPatientsToKill;
}

}  // namespace velmora::gl
