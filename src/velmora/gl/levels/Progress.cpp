#include "velmora/gl/levels/Progress.hpp"

#include "velmora/gl/Random.hpp"

namespace velmora::gl::levels {

using platform::storage::Value;

std::string Progress::digest(const std::string& text) {
    return Random::md5Hex(text);
}

namespace {

// Same file: the saved entries replace the file's, one by one. True when
// anything had to be repaired (an entry missing or malformed, a key the
// file does not list, or no map at all).
bool adoptSaved(LevelStatusMap& statuses, const Value& saved) {
    if (!saved.isKeyed()) return true;
    bool repaired = false;
    for (const auto& key : saved.keys()) {
        if (!statuses.count(key)) repaired = true;
    }
    for (auto& [file, status] : statuses) {
        const auto entry = saved.has(file) ? LevelStatus::fromValue(saved.get(file)) : std::nullopt;
        if (entry) {
            *status = *entry;
        } else {
            repaired = true;
        }
    }
    return repaired;
}

// Another file: completions and launches carry over entry by entry; an
// entry that is not sound is passed over and the rest still carry.
void recover(LevelStatusMap& statuses, IslandState& shown, const Value& old) {
    if (!old.isKeyed()) return;
    for (const auto& key : old.keys()) {
        const auto it = statuses.find(key);
        if (it == statuses.end()) continue;
        const auto entry = LevelStatus::fromValue(old.get(key));
        if (!entry) continue;
        LevelStatus& now = *it->second;
        now.completed = entry->completed;
        if (now.completed) {
            now.allowedAccess = true;
            now.newLevel = false;
            for (const auto& file : now.allowsAccessTo) {
                if (auto linked = statuses.find(file); linked != statuses.end()) linked->second->allowedAccess = true;
            }
        } else {
            now.newLevel = entry->newLevel;
        }
        if (!now.newLevel && now.setNum > shown.maxIsland) shown.maxIsland = now.setNum;
    }
}

}  // namespace

Progress::Loaded Progress::load(const LevelSet& set, const std::string& text, const Saved& saved) {
    Loaded loaded;
    loaded.statuses = set.freshStatuses();
    loaded.digest = digest(text);

    if (saved.dataHash != loaded.digest) {
        if (saved.hasStatuses) {
            loaded.contentUpdate = true;
            recover(loaded.statuses, loaded.currentSet, saved.statuses);
        }
        loaded.currentSet = loaded.currentSet.clamped(set.numSets());
        loaded.writeDataHash = loaded.writeCurrentSet = loaded.writeStatuses = true;
        return loaded;
    }

    if (saved.hasCurrentSet) {
        const IslandState stored = IslandState::fromValue(saved.currentSet);
        loaded.currentSet = stored.clamped(set.numSets());
        // Written back when it was out of range or not the plain record.
        loaded.writeCurrentSet = !(saved.currentSet == loaded.currentSet.toValue());
    }
    loaded.writeStatuses = !saved.hasStatuses || adoptSaved(loaded.statuses, saved.statuses);
    return loaded;
}

}  // namespace velmora::gl::levels
