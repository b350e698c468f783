#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora::gl {
class Hospital;
class Tableau;
namespace levels {
struct LoadedLevel;
}
}  // namespace velmora::gl

namespace sim {

// quillory-sim level FILE (--seed LEVELSEED | --stored-seed S)
// Sets a level file up as the level scene does and prints it as one JSON
// object (levelJson). With --stored-seed the level seed is made from S and
// FILE exactly as typed; the type text always comes from FILE.
int levelCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// quillory-sim replay --level FILE (--seed LEVELSEED | --stored-seed S) --script F
// The replay of a script on a level file, set up as `level` does; the lines
// are those of every other replay.
int levelReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A set-up level after Hospital::init and the queue's predictions, keys in
// this order:
//   {"seed","type","name","description","grid","h","v","hand","handView",
//    "queue","qseed","tseed","arrivals","handGenerator","win","lose",
//    "forcedTurnToWin","skipLobbyAtStart","skippable","phasePeriodMultiplier",
//    "turns"}
// grid, h, v, queue, qseed and tseed as in the replay lines; hand in deal
// order, handView as the hand view shows it from the top down (text forms in
// descending byte order);
//   arrivals: {"weights":{six colours},"total","rate","timeInSection",
//              "sections":[{"d","weights":{named colours},"rate"}],"overrides"}
//     (the remaining sections, running one first, with their per-turn changes)
//   handGenerator: {"wardWeight","boosterWeight","wardIncrement",
//     "boosterIncrement","roomTotal","colours","colourIncrements","colourTotal",
//     "types","typeIncrements","typeTotal","shapes","shapeTotal","overrides"}
//     (maps with every value of their enum, in index order)
//   phasePeriodMultiplier: the file's, or null;
//   turns: [{"turn","messages":[{"text","highlight","x","y","click"}],
//            "action":{"action","param"} or null,"patients":[...] or null}]
//     for each turn with messages, an action or fixed arrivals, ascending.
// Numbers in their shortest exact form; a missing value is null.
std::string levelJson(const velmora::gl::Hospital& hospital, const velmora::gl::Tableau& tableau,
                      const velmora::gl::levels::LoadedLevel& level);

}  // namespace sim
