#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::gui::autoplay {

// Plays tutorials as a player would: the real map is built from a level-set
// text, each tutorial is launched through it, and every message, forced
// action and end card is answered by pointer gestures at the positions of
// the objects on screen, with the fake clock stepped through the phases.
//
// A run fails with one line naming the file and the turn when a message
// never lets the player on, a forced action cannot be met or is refused, or
// the game does not end won with the tutorial recorded on the map.
class TutorialAutoplayer {
public:
    TutorialAutoplayer(std::filesystem::path assets, std::string levelSetText);

    // Plays one tutorial, named as the level-set file names it. Nothing on
    // success, else the failure line.
    std::optional<std::string> play(const std::string& file);

    // The gestures of the last run, one a line: "press X Y", "move X Y",
    // "release X Y" and "click X Y" in design coordinates, and
    // "wait NAME SECONDS" for what the player waits for.
    const std::vector<std::string>& plan() const { return plan_; }

    // The plan's file name for a tutorial file: its path under levels/ with
    // "/" as "_" and ".plan" for ".xml".
    static std::string planName(const std::string& file);

private:
    std::filesystem::path assets_;
    std::string levelSetText_;
    std::vector<std::string> plan_;
};

}  // namespace velmora::gui::autoplay
