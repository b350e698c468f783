#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "velmora/gl/RandomLevelGenerator.hpp"

namespace velmora::gl {
class Hospital;
class Tableau;
}  // namespace velmora::gl

namespace sim {

// The random mode's side of quillory-sim. The commands expect the analytics
// reporter to exist (the dispatcher makes the quiet one).

// nextseed SEED: the seed that follows SEED in the chain, on one line.
int nextSeedCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// randlevel SEED: the random level of SEED as one compact JSON line, keys in
// this order:
//   {"picks","kill","obstructions","description","r0","rate0","sections","draws"}
int randLevelCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string randomLevelJson(const velmora::gl::RandomLevel& level);

// The level type text of random games.
inline constexpr const char* RANDOM_LEVEL_TYPE = "RANDOM";
// Random levels are always laid out on the 5 x 5 board.
inline constexpr int RANDOM_LEVEL_SIZE = 5;

// The replay's level set-up for random games: the random level of the
// hospital's seed, as the play scene generates it.
void randomLevelSetup(velmora::gl::Hospital& hospital, velmora::gl::Tableau& tableau);

// Removes the first `flag` standing where an option's name may stand (every
// other argument: the others are option values); whether it was there.
bool takeFlag(std::vector<std::string>& args, const std::string& flag);

}  // namespace sim
