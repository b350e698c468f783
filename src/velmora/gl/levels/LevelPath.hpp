#pragma once

#include <cstddef>
#include <string>

namespace velmora::gl::levels {

// The longest level path: the form the game's level files take,
// "levels/<folder>/<file>", with the folder and the file each as long as a
// file name may be (255 bytes). A level's path is its status's key in the
// progress record and stands there up to three times, so this bound is
// part of that record's.
inline constexpr std::size_t MAX_LEVEL_PATH_BYTES = 7 + 255 + 1 + 255;

// Level paths come from the level-set file and the tutorial list, and name
// an asset inside the game's own folder: "levels/" then one or more plain
// segments (letters, digits, ".", "_" and "-"; not empty, not "." or ".."),
// the last one a file name ending in ".xml" with a name before it. Anything
// else could reach outside the assets or name a folder, so it is refused
// before any file is read. No longer than MAX_LEVEL_PATH_BYTES.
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
