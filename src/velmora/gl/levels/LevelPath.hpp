#pragma once

#include <string>

namespace velmora::gl::levels {

// Level paths come from the level-set file and the tutorial list, and name
// an asset inside the game's own folder: "levels/" then one or more plain
// segments (letters, digits, ".", "_" and "-"; not empty, not "." or ".."),
// the last one a file name ending in ".xml" with a name before it. Anything
// else could reach outside the assets or name a folder, so it is refused
// before any file is read.
bool isValidLevelPath(const std::string& path);

// The level's type text, the label of its analytics events: the folder under
// "levels" ("Level" when the file lies in "levels" itself), "/", and the part
// of the file name between its last underscore and its last dot, upper-cased:
// levels/set3/level_12.xml is SET3/12, levels/tutorial_first_steps.xml is
// LEVEL/STEPS. Either separator, "/" or "\", counts. A path of another form
// is "LEVEL/" and its upper-cased file name without folders and extension.
std::string levelTypeText(const std::string& path);

// A tutorial file: "/tutorial_" and, in the same file name, ".xml". Only the
// forward slash counts here, so a path written with backslashes is no
// tutorial.
bool isTutorialPath(const std::string& path);

// Every level file has its own seed: 8 capital letters drawn from a generator
// seeded with the stored random-mode seed followed by the level's path.
std::string levelSeed(const std::string& storedSeed, const std::string& path);

}  // namespace velmora::gl::levels
