#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

// One thing wrong with the shipped content, as one line:
//   FILE: line N: <element>: problem       (element and line when known)
struct ContentProblem {
    std::string file;
    int line = 0;
    std::string element;
    std::string problem;

    std::string text() const;
};

// Checks the level set "levels/level_select.xml" under `assets` and every
// level file it names against what the game needs beyond what its readers
// refuse: nine islands with their arrows, every entry placed, file names the
// map and the tutorial list understand, the tutorial list's places each
// filled once, a map whose icons and labels fit their screens, level files
// that load, describe themselves and keep a chapel's extra death, and
// tutorials whose words agree with their game (checkTutorialWording).
// Problems in the order found; none when the content is sound.
std::vector<ContentProblem> validateContent(const std::filesystem::path& assets);

// quillory-sim validate [--assets DIR]: the problems, one a line, on `out`;
// exit status 1 when there is any, 0 (with a one-line summary) when none.
// DIR is the asset folder; without it, the current directory when it holds
// the level set, else the folder the game finds (AssetFolder.hpp).
int validateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sim
