#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "sim/ReplayCommand.hpp"
#include "velmora/gl/CallbackConnection.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Tableau.hpp"

namespace velmora::gl::levels {
struct LevelFile;
}

namespace sim {

// Plays a game from a seed and script commands without a screen, writing
// the state after every step as one JSON line:
//   {"step","accepted","phase","turn","cured","dead","over","won","grid",
//    "h","v","queue","hand","qseed","tseed"}
// The analytics reporter must exist (run() gives it a transport that drops
// every hit).
class Replay {
public:
    // Lays a level out between the hand's construction and Hospital::init.
    using LevelSetup = std::function<void(velmora::gl::Hospital&, velmora::gl::Tableau&)>;

    // Builds the game in the game's seeding order (board, hand, starting hand,
    // lobby and first arrivals, predictions) and writes the "init" line. A
    // level set-up, when given, replaces the dealing of the starting hand.
    Replay(int size, const std::string& seed, std::ostream& out, const std::string& type = "SIM",
           const LevelSetup& setup = {});
    // The same for a hospital and hand built elsewhere (by the board and
    // hand views), just constructed, in that order.
    Replay(std::shared_ptr<velmora::gl::Hospital> hospital, std::shared_ptr<velmora::gl::Tableau> tableau,
           std::ostream& out, const LevelSetup& setup = {});
    // A level file's game on a grid of `size` cells per side, with the level
    // seed `levelSeed` and typed by `path`: laid out by the loader the level
    // scene uses, and won by force at the file's forced-win turn as on screen.
    Replay(int size, const velmora::gl::levels::LevelFile& file, const std::string& path, const std::string& levelSeed,
           std::ostream& out);

    // One script command: its line, then the phases it sets off, then "end"
    // the first time the game is over.
    void apply(const ReplayCommand& command);
    // The action and the phases it sets off, writing nothing; whether the
    // game accepted the action.
    bool play(const ReplayCommand& command);
    // The action alone; whether the game accepted it.
    bool act(const ReplayCommand& command);

    velmora::gl::Hospital& getHospital() { return *hospital; }
    velmora::gl::Tableau& getTableau() { return *tableau; }

    std::string stateLine(const std::string& step, bool accepted) const;

private:
    // Writes the state after the phases the accepted action set off, and
    // "end" the first time the game is over.
    void phasesAfter(bool accepted);

    std::shared_ptr<velmora::gl::Hospital> hospital;
    std::shared_ptr<velmora::gl::Tableau> tableau;
    std::ostream& out;
    bool ended = false;
    // The turn whose action wins the level by force; -1 for none.
    int forcedTurnToWin = -1;
    velmora::gl::CallbackConnection forcedWin;
};

}  // namespace sim
