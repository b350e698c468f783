#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "sim/ReplayCommand.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Tableau.hpp"

namespace sim {

// Plays a game from a seed and script commands without a screen, writing
// the state after every step as one JSON line:
//   {"step","accepted","phase","turn","cured","dead","over","won","grid",
//    "h","v","queue","hand","qseed","tseed"}
// The analytics reporter must exist (run() gives it a transport that drops
// every hit).
class Replay {
public:
    // Builds the game in the game's seeding order (board, hand, starting hand,
    // lobby and first arrivals, predictions) and writes the "init" line.
    Replay(int size, const std::string& seed, std::ostream& out);

    // One script command: its line, then the phases it sets off, then "end"
    // the first time the game is over.
    void apply(const ReplayCommand& command);
    // The action alone; whether the game accepted it.
    bool act(const ReplayCommand& command);

    velmora::gl::Hospital& getHospital() { return *hospital; }
    velmora::gl::Tableau& getTableau() { return *tableau; }

    std::string stateLine(const std::string& step, bool accepted) const;

private:
    std::shared_ptr<velmora::gl::Hospital> hospital;
    std::shared_ptr<velmora::gl::Tableau> tableau;
    std::ostream& out;
    bool ended = false;
};

}  // namespace sim
