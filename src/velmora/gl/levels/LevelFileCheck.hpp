#pragma once

#include <vector>

#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/SourceProblem.hpp"

namespace velmora::gl::levels {

// What the content check asks of a level file beyond what the loader
// refuses: the loader keeps to what the board does with a file, and the
// board quietly leaves out a room outside its grid, while a tutorial that
// forces an action nobody can take never ends.
// - every number written plainly: the loader reads "1e9" as 1 and "abc" as
//   0, which is never what the writer meant;
// - every starting room on the grid;
// - a forced build names a room the hand holds (the tableau's hand size);
// - a click target or a forced cure names a patient that can be waiting by
//   its turn: every earlier turn brings its fixed patients, or at most as many
//   as the fastest random arrival.
class LevelFileCheck {
public:
    // In file order of the kinds above; none when the file is sound.
    static std::vector<SourceProblem> problems(const LevelFile& level, int gridSize = 5);
};

}  // namespace velmora::gl::levels
