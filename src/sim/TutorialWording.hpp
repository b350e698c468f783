#pragma once

#include <string>
#include <vector>

#include "sim/Validate.hpp"

namespace velmora::gl::levels {
class LevelFile;
}

namespace sim {

// Holds a tutorial's words to the game it describes. The check sets the
// level up as the level scene does (stored seed TUTORIAL_SEED), shows each
// turn's messages on the board of that moment, plays the turn's forced
// action and goes on until the game is over or a turn leaves the player
// free. What it reads in a message, and what must then hold, is written at
// the head of TutorialWording.cpp; docs/levels.md says it for writers.
//
// `file` is the tutorial read (with the line of each message), `path` the
// level set's name for it. Problems in turn order; none when every message
// says what the screen shows.
std::vector<ContentProblem> checkTutorialWording(const velmora::gl::levels::LevelFile& file, const std::string& path);

// Tutorials deal and queue only what their files force, so any stored seed
// gives the same game; this one is used.
inline constexpr const char* TUTORIAL_SEED = "ABCDEFGH";

}  // namespace sim
