/*
 * Applies the level-select unlock rules to a map from file to shared LevelStatus. Every lookup
 * goes through find; complete and skip change the shared status objects in place, so every holder
 * of those objects sees the openings. The arrow, move and icon functions only read the statuses
 * and the shown IslandState and return fresh values. tutorials selects entries by path and hands
 * back the same status objects.
 */
#include "velmora/gl/levels/Unlock.hpp"

#include <string_view>

namespace velmora::gl::levels {

std::shared_ptr<LevelStatus> Unlock::find(const LevelStatusMap& statuses, const std::string& file) {
    const auto it = statuses.find(file);
    return it == statuses.end() ? nullptr : it->second;
}

namespace {

// Only sets allowedAccess, so opening a file that is already open changes nothing; linked names
// the map does not list are passed over.
void openLinks(LevelStatusMap& statuses, const LevelStatus& status) {
    for (const auto& file : status.allowsAccessTo) {
        if (auto linked = Unlock::find(statuses, file)) linked->allowedAccess = true;
    }
}

}  // namespace

bool Unlock::complete(LevelStatusMap& statuses, const std::string& file) {
    const auto status = find(statuses, file);
    // A second win returns false before openLinks, so the opening and the count happen once per
    // file.
    if (!status || status->completed) return false;
    openLinks(statuses, *status);
    status->completed = true;
    return true;
}

bool Unlock::skip(LevelStatusMap& statuses, const std::string& file) {
    const auto status = find(statuses, file);
    if (!status) return false;
    // A won level opened its links when it was won, so only an unwon one opens them here; a listed
    // file returns true either way.
    if (!status->completed) openLinks(statuses, *status);
    return true;
}

bool Unlock::mayLaunch(const LevelStatusMap& statuses, const std::string& file) {
    const auto status = find(statuses, file);
    return status && status->allowedAccess;
}

bool Unlock::isFinalLevel(const LevelStatus& status) {
    return !status.optional && !status.nextLevel && status.setNum == FINAL_SET_NUM;
}

bool Unlock::forwardArrowMoves(const LevelStatusMap& statuses, const IslandArrow& arrow, int arrowIsland,
                               const IslandState& shown, int numSets) {
    if (!arrow.requiredLevel) return false;
    const auto required = find(statuses, *arrow.requiredLevel);
    // The last island never moves on: with numSets 9 and the arrow on island 8, 8 + 1 is not below
    // 9.
    return required && required->completed && shown.island == arrowIsland && shown.island + 1 < numSets;
}

bool Unlock::backArrowMoves(int arrowIsland, const IslandState& shown) {
    return shown.island == arrowIsland && shown.island > 0;
}

std::optional<IslandState> Unlock::moveTo(const IslandState& shown, int island, int numSets) {
    if (island < 0 || island >= numSets) return std::nullopt;
    IslandState next = shown;
    next.island = island;
    // maxIsland only grows; moving back to a lower island keeps the furthest island reached.
    if (island > next.maxIsland) next.maxIsland = island;
    return next;
}

int Unlock::countCompleted(const LevelStatusMap& statuses) {
    int count = 0;
    for (const auto& [file, status] : statuses) count += status->completed ? 1 : 0;
    return count;
}

Unlock::LevelIcon Unlock::levelIcon(const LevelStatus& status, const IslandState& shown) {
    LevelIcon icon;
    icon.tutorial = status.tutorial;
    icon.locked = !status.allowedAccess;
    icon.completed = status.completed;
    // Only levels of the island on screen pulse, and only while they are open and still new.
    icon.pulse = status.setNum == shown.island && status.allowedAccess && status.newLevel;
    return icon;
}

Unlock::ArrowIcon Unlock::arrowIcon(const LevelStatusMap& statuses, const IslandArrow& arrow, const IslandState& shown,
                                    bool reversed) {
    ArrowIcon icon;
    icon.reversed = reversed || !arrow.requiredLevel;
    if (!arrow.requiredLevel) return icon;
    const auto required = find(statuses, *arrow.requiredLevel);
    if (!required || !required->completed) {
        icon.locked = true;
        return icon;
    }
    // Pulses only while the player stands on the required level's island and has not yet gone past
    // it.
    icon.pulse = shown.maxIsland == required->setNum && shown.island == required->setNum;
    return icon;
}

bool Unlock::isTutorialPath(const std::string& path) {
    // The pattern ".*/tutorial_[^/\\]*\.xml", found anywhere in the path:
    // after some "/tutorial_", ".xml" before the next "/" or "\".
    constexpr std::string_view marker = "/tutorial_";
    const std::string_view text(path);
    for (auto at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1)) {
        const auto rest = text.substr(at + marker.size());
        // The segment after "tutorial_" up to the next separator must contain ".xml":
        // "levels/a/tutorial_x.xml" matches, while "tutorial_x/y.xml" does not, because its
        // segment "x" has no ".xml".
        if (rest.substr(0, rest.find_first_of("/\\")).find(".xml") != std::string_view::npos) return true;
    }
    return false;
}

LevelStatusMap Unlock::tutorials(const LevelStatusMap& statuses) {
    LevelStatusMap found;
    for (const auto& [file, status] : statuses) {
        // The copied shared_ptr shares the status object, so a change made through the result
        // shows in the full map too.
        if (isTutorialPath(file)) found[file] = status;
    }
    return found;
}

}  // namespace velmora::gl::levels
