#pragma once

#include <optional>
#include <string>

#include "platform/storage/Value.hpp"
#include "velmora/gl/levels/IslandState.hpp"
#include "velmora/gl/levels/LevelSet.hpp"
#include "velmora/gl/levels/LevelStatus.hpp"

namespace velmora::gl::levels {

// The saved progress of the level-select map ("progress": dataHash,
// currentSet, levelStatuses) checked against the level-set file.
//
// The statuses always start from the file. Under the same file (same
// digest) a saved entry is taken per file only when it has every field with
// the right kind; anything else of the saved map is dropped, and the record
// is written back so that it is sound from then on. After a content update
// (another digest) only the completions are carried over, entry by entry,
// with the openings that winning makes under the new file's links, and the
// player is told.
class Progress {
public:
    Progress() = delete;

    // What the store holds, with the texts already turned back into values
    // (a text that does not parse gives null).
    struct Saved {
        // The stored digest when it is text.
        std::optional<std::string> dataHash;
        // The field is there (not absent, not null).
        bool hasCurrentSet = false;
        platform::storage::Value currentSet;
        bool hasStatuses = false;
        platform::storage::Value statuses;
    };

    struct Loaded {
        LevelStatusMap statuses;
        IslandState currentSet;
        std::string digest;
        // A content update found saved statuses: the player is told.
        bool contentUpdate = false;
        // Fields to write back into "progress" (the record is flushed in
        // any case).
        bool writeDataHash = false;
        bool writeCurrentSet = false;
        bool writeStatuses = false;
    };

    // The digest the record keeps of the level-set file's text as read: MD5,
    // 32 lower-case hexadecimal digits.
    static std::string digest(const std::string& text);
    static Loaded load(const LevelSet& set, const std::string& text, const Saved& saved);
};

}  // namespace velmora::gl::levels
