#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/Value.hpp"

namespace velmora::gl::levels {

// Where the player stands with one level file of the level set: whether it
// may be started, has been won or launched, and which files it opens.
// Saved inside the "progress" record as a record with these field names.
struct LevelStatus {
    bool tutorial = false;
    bool allowedAccess = false;
    std::string name;
    bool completed = false;
    // The next level on the island's path; none for the last node and for
    // optional puzzles.
    std::optional<std::string> nextLevel;
    // Files opened when this level is won or skipped, most recently added
    // first.
    std::vector<std::string> allowsAccessTo;
    bool optional = false;
    // Never launched from the map yet.
    bool newLevel = true;
    int setNum = 0;

    bool operator==(const LevelStatus&) const = default;

    platform::storage::Value toValue() const;
    // The status a saved record holds, or nothing when a field is missing or
    // of the wrong kind. Fields the game does not know are dropped.
    static std::optional<LevelStatus> fromValue(const platform::storage::Value& value);
};

// Level file path -> status. Shared pointers: the tutorial list is handed
// the very objects the map keeps, so that what it shows is always current.
using LevelStatusMap = std::map<std::string, std::shared_ptr<LevelStatus>>;

platform::storage::Value statusesToValue(const LevelStatusMap& statuses);
// A deep copy, so that a fresh set of statuses is never shared with another.
LevelStatusMap copyStatuses(const LevelStatusMap& statuses);

}  // namespace velmora::gl::levels
