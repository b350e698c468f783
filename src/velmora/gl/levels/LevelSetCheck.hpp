#pragma once

#include <string>
#include <vector>

#include "velmora/gl/levels/LevelSet.hpp"
#include "velmora/gl/levels/SourceProblem.hpp"

namespace velmora::gl::levels {

// What the map needs of a level set beyond what its reader refuses. The game
// checks it before it builds the map, and the content check reports the same
// problems with the same words:
// - at least one island (any text that is not XML reads as none, and the
//   map would be an empty sea);
// - every level file named once (a second entry takes over the first's
//   status and button, and the first can never be opened);
// - every icon inside its island's screen (the map is drawn from these
//   coordinates: one far outside leaves it blank while its buttons still
//   take clicks).
class LevelSetCheck {
public:
    // An island's own screen, origin at its centre.
    static constexpr double HALF_WIDTH = 600;
    static constexpr double HALF_HEIGHT = 450;
    // Level and arrow icons are 70 units square, optional puzzles 0.8 of that.
    static constexpr double ICON = 70;
    static constexpr double OPTIONAL_ICON = 0.8 * ICON;

    // In file order; none when the map can be built.
    static std::vector<SourceProblem> problems(const LevelSet& set);

    // "(x, y)" as the messages write a place.
    static std::string at(double x, double y);
    // Whether the square of `side` centred on (x, y) lies inside an island's
    // screen; never for coordinates that are not finite.
    static bool insideScreen(double x, double y, double side);
};

}  // namespace velmora::gl::levels
