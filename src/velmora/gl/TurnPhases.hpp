#pragma once

#include <functional>

#include "velmora/gl/Phases.hpp"

namespace velmora::gl {

class Hospital;

// The rest of a turn after the player's action, the one way every player of
// the rules runs it: the play and level scenes one phase each time their
// phase timer runs out (animating in between), the tools all at once. A
// level that forces its win at a turn is won here too, so the game, its
// replays and its bot end such a level alike.
class TurnPhases {
public:
    explicit TurnPhases(Hospital& hospital) : hospital(hospital) {}

    // The player's action has just been taken (the model's action-performed
    // callback). When it was the action of `forcedTurnToWin` (-1: the level
    // forces no win), the level is won: marked now, before any phase, so
    // the first step ends the game.
    void actionTaken(int forcedTurnToWin) const;

    // One phase: the model advances to the next, `advanced` runs (the scene
    // refreshes its views there), and the phase is performed unless the
    // turn is back at ACTION or the game is over. Gives the model's phase.
    Phases step(const std::function<void(Phases)>& advanced = {}) const;

    // Steps until the turn is back at ACTION or the game is over;
    // `performed` runs after each phase performed.
    void finish(const std::function<void(Phases)>& performed = {}) const;

    // Whether a step follows one that left the model in `phase`.
    static bool continuesAfter(Phases phase) { return phase != Phases::ACTION && phase != Phases::GAMEOVER; }

    // The action that raised the turn count to `turnsTaken` wins a level
    // whose forced-win turn is `forcedTurnToWin`.
    static bool winsByForce(int forcedTurnToWin, int turnsTaken) {
        return forcedTurnToWin >= 0 && turnsTaken == forcedTurnToWin + 1;
    }

private:
    Hospital& hospital;
};

}  // namespace velmora::gl
