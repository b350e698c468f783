#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace autoplay {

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
    // "release X Y" and "click X Y" with the design area's centre as origin;
    // "wait NAME SECONDS" for what the player waits for, followed (when
    // probes are asked for) by up to five "X Y RRGGBB" pixels that show once
    // the wait is over; and on the map, before the launch and after the
    // return, "mark counter X Y WIDTH HEIGHT TEXT" and
    // "mark node X Y WIDTH HEIGHT FILE done|open|locked pulsing|still" for
    // the completion count and each level button on screen; at last the
    // tutorial list, with "wait tutorials" pixels that the play changed on
    // it and "mark tutorial X Y WIDTH HEIGHT FILE done|open|locked" rows.
    const std::vector<std::string>& plan() const { return plan_; }

    // The turn on which the last run's game ended; -1 when it did not end.
    int endTurn() const { return endTurn_; }

    // The plan's file name for a tutorial file: its path under levels/ with
    // "/" as "_" and ".plan" for ".xml".
    static std::string planName(const std::string& file);

    // Where to write the stage at the end of every wait as lineNNN.png (NNN
    // the wait's line in the plan); nothing is written when empty.
    void setPictures(std::filesystem::path folder) { pictures_ = std::move(folder); }
    // Whether the plan's waits name the pixels that show their end: those
    // that changed and then held still on the parts of the screen that are
    // the same in every run (the message panel, the phases, rooms, queue and
    // cards; not the hand or the ground), those that settled last first.
    void setProbes(bool on) { probes_ = on; }

private:
    std::filesystem::path assets_;
    std::string levelSetText_;
    std::vector<std::string> plan_;
    std::filesystem::path pictures_;
    bool probes_ = false;
    int endTurn_ = -1;
};

}  // namespace autoplay
