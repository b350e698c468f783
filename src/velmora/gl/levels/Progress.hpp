#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/Value.hpp"
#include "velmora/gl/levels/IslandState.hpp"
#include "velmora/gl/levels/LevelPath.hpp"
#include "velmora/gl/levels/LevelSet.hpp"
#include "velmora/gl/levels/LevelStatus.hpp"

namespace velmora::gl::levels {

// The length of the serializer's text once it stands in a record as a text
// field: the record's JSON quotes it again, and each '"' and '\' of it
// doubles.
constexpr std::size_t requoted(std::string_view text) {
    std::size_t n = text.size();
    for (const char c : text) n += c == '"' || c == '\\';
    return n;
}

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

    // The serializer's text of one status with its name and its paths left
    // empty: the key, nextLevel and one link. Each status placed adds one
    // link, to one list (a node to the node before it, an optional to its
    // node), so every status carries at most one link's bytes. "false" is
    // longer than "true"; setNum at its widest.
    static constexpr std::string_view STATUS_FRAME =
        R"("":{"tutorial":false,"allowedAccess":false,"name":"","completed":false,"nextLevel":"",)"
        R"("allowsAccessTo":{"$list":[]},"optional":false,"newLevel":false,"setNum":35},"",)";
    // The most bytes one character of a name takes in the record: a
    // control character the serializer writes as \u0001, which the record
    // quotes again (7). A four-byte character takes 4, '"' and '\' 4, a
    // stray byte 3 (written as U+FFFD).
    static constexpr std::size_t NAME_CHARACTER_BYTES = requoted(R"(\u0001)");
    static constexpr std::size_t MAX_STATUS_BYTES = requoted(STATUS_FRAME) + 3 * MAX_LEVEL_PATH_BYTES +
                                                    LevelSet::MAX_NAME_LENGTH * NAME_CHARACTER_BYTES;
    // The record around the statuses, with the island state at its widest.
    static constexpr std::size_t RECORD_FRAME_BYTES =
        std::string_view(R"({"dataHash":"0123456789abcdef0123456789abcdef","currentSet":"","levelStatuses":""})").size() +
        requoted(R"({"island":35,"maxIsland":35})") + requoted(R"({"$map":{}})");
    // The largest "progress" record the map can write: one status for every
    // icon the level set's bounds allow (36 islands of 280), each of 2 196
    // bytes at most (194 of fields and separators, three paths of 518 and a
    // name of 64 characters of 7), and 127 bytes around them: 22 135 807
    // bytes. The store reads the record back with this bound and writes
    // nothing larger, so every record the map writes is one it can read.
    static constexpr std::size_t MAX_RECORD_BYTES =
        RECORD_FRAME_BYTES + std::size_t{LevelSet::MAX_ISLANDS} * LevelSet::MAX_ICONS_PER_ISLAND * MAX_STATUS_BYTES;
    static_assert(LevelSet::MAX_ISLANDS <= 100, "setNum and the island state are written with two digits above");
    static_assert(MAX_STATUS_BYTES == 2196 && MAX_RECORD_BYTES == 22'135'807, "the figures in the comment above");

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
