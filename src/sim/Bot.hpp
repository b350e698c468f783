#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/ReplayCommand.hpp"
#include "velmora/gl/levels/LevelFile.hpp"

namespace sim {

// A player without a screen for one level file and one level seed: it wins
// with the actions a player has (build, hallway, cure, draw; never pass) by
// searching over replays. The rules engine is deterministic, so a game is
// forked by playing its script again from the start.
class Bot {
public:
    // The widest beam searched: twice as wide again would play more games
    // than any budget allows, and sooner or later more than an int counts.
    static constexpr int MAX_BEAM_WIDTH = 1 << 16;

    struct Result {
        bool won = false;
        std::vector<ReplayCommand> script;
        int cured = 0;
        int dead = 0;
        // The beam width that found the script (1 is the one-step policy).
        int width = 0;
        // Games played out, the measure of the search's work.
        long long forks = 0;
        // Why a search that found no win stopped: its time ran out, or the
        // widest beam was searched to its end.
        enum class Stop { NONE, BUDGET, WIDTH };
        Stop stopped = Stop::NONE;
    };

    // `path` gives the level's type text; `levelSeed` seeds its board.
    Bot(const velmora::gl::levels::LevelFile& file, std::string path, std::string levelSeed);

    // A beam search over whole turns, widths 1, 2, 4 and so on up to
    // MAX_BEAM_WIDTH, until a width wins, the widest has been searched or
    // `budgetSeconds` have passed. Each width's result does not
    // depend on the clock: only whether a wider search is tried does.
    Result search(double budgetSeconds) const;

    // The one-step policy: every turn, the action whose outcome scores best.
    Result greedy() const;

    // A longer game is given up: the levels are won in far fewer turns.
    static constexpr int MAX_TURNS = 400;

private:
    class Game;

    Result beam(int width, double deadline) const;
    std::unique_ptr<Game> newGame() const;
    std::unique_ptr<Game> fork(const std::vector<ReplayCommand>& script) const;

    const velmora::gl::levels::LevelFile& file;
    std::string path;
    std::string seed;
};

// The script text of a result, one command a line, as the replay reads it.
std::string scriptText(const std::vector<ReplayCommand>& script);

}  // namespace sim
