#pragma once

#include <optional>
#include <string>

#include "velmora/gl/levels/IslandArrow.hpp"
#include "velmora/gl/levels/IslandState.hpp"
#include "velmora/gl/levels/LevelStatus.hpp"

namespace velmora::gl::levels {

// The unlock rules of the level-select map as plain functions over the
// statuses, so that the map and the content checks agree:
//   - the first node of every island starts open, everything else locked;
//   - a first win opens every file of the level's allowsAccessTo and counts;
//   - skipping a level not yet won opens the same files without counting;
//   - a level launches only while it is open;
//   - a forward arrow moves on only when its required level is won, from its
//     own island and not past the last one; a back arrow moves back only
//     from its own island above island 0;
//   - the first arrival at island RANDOM_UNLOCK or beyond unlocks random mode.
class Unlock {
public:
    Unlock() = delete;

    static constexpr int RANDOM_UNLOCK = 6;
    static constexpr int FINAL_SET_NUM = 8;

    // What a level button shows.
    struct LevelIcon {
        bool tutorial = false;
        bool locked = false;
        bool completed = false;
        bool pulse = false;
        bool operator==(const LevelIcon&) const = default;
    };

    // What an arrow shows.
    struct ArrowIcon {
        bool locked = false;
        bool reversed = false;
        bool pulse = false;
        bool operator==(const ArrowIcon&) const = default;
    };

    // The status of `file`, or null when the level set does not list it.
    static std::shared_ptr<LevelStatus> find(const LevelStatusMap& statuses, const std::string& file);

    // A win: true on the first win of a listed file, which opens its links
    // and marks it won; false for a second win or an unknown file.
    static bool complete(LevelStatusMap& statuses, const std::string& file);
    // A skip of a listed file that is not won opens its links; it never
    // marks it won. True when the file is listed (the progress is saved
    // then, won or not).
    static bool skip(LevelStatusMap& statuses, const std::string& file);
    static bool mayLaunch(const LevelStatusMap& statuses, const std::string& file);
    // The last main-path level of the final island: winning it ends the game.
    static bool isFinalLevel(const LevelStatus& status);

    static bool forwardArrowMoves(const LevelStatusMap& statuses, const IslandArrow& arrow, int arrowIsland,
                                  const IslandState& shown, int numSets);
    static bool backArrowMoves(int arrowIsland, const IslandState& shown);
    // The state after moving to `island`, or nothing for an island the map
    // does not have.
    static std::optional<IslandState> moveTo(const IslandState& shown, int island, int numSets);
    static bool unlocksRandomMode(int island) { return island >= RANDOM_UNLOCK; }

    static int countCompleted(const LevelStatusMap& statuses);
    static LevelIcon levelIcon(const LevelStatus& status, const IslandState& shown);
    // `reversed` draws the back-arrow art whatever the arrow is; an arrow
    // without a required level always does.
    static ArrowIcon arrowIcon(const LevelStatusMap& statuses, const IslandArrow& arrow, const IslandState& shown,
                               bool reversed = false);

    // Tutorial files: a "/", then "tutorial_", then a name without "/" or
    // "\", then ".xml".
    static bool isTutorialPath(const std::string& path);
    // The tutorials' statuses: the same objects, not copies.
    static LevelStatusMap tutorials(const LevelStatusMap& statuses);
};

}  // namespace velmora::gl::levels
