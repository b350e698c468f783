#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

// quillory-sim bot --level FILE (--seed LEVELSEED | --stored-seed S) [--budget SECONDS]
//   Searches for a win of the level and prints its script (the replay's
//   script lines) on the output; a summary goes to the error stream. Status
//   0 when won, 1 when the budget (60 s unless given) ran out first.
// quillory-sim bot --level FILE --greedy --seeds N
//   Plays the one-step policy for N stored seeds (the same N on every run)
//   and prints one line per seed, then the win rate.
int botCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The stored seeds the greedy figure is taken over: the first N of one
// fixed sequence of 8 capital letters.
std::vector<std::string> botStoredSeeds(int n);

}  // namespace sim
