#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velmora/gl/Patient.hpp"
#include "velmora/gl/levels/ForcedAction.hpp"
#include "velmora/gl/levels/TutorialMessage.hpp"

namespace velmora::gl::levels {

// What a level file leaves for the level scene once its model is set up:
// the tutorial data by turn and the flags the scene reads.
struct LoadedLevel {
    // The root's "name" attribute; nothing reads it.
    std::string levelName;
    std::map<int, ForcedAction> forcedActions;
    std::map<int, std::vector<TutorialMessage>> tutorialMessages;
    // The fixed arrivals of a turn, also queued on the patient generator.
    std::map<int, PatientList> manualPatients;
    int forcedTurnToWin = -1;
    bool skipLobbyAtStart = false;
    // A tutorial file: the "Skip Tutorial" button is shown.
    bool skippable = false;
    // Nothing keeps the play scene's own factor (1).
    std::optional<double> phasePeriodMultiplier;
};

}  // namespace velmora::gl::levels
