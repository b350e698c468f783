#pragma once

#include <cstddef>

namespace velmora::gl::levels {

// The largest level file or level-set file that the game and the tools read,
// in bytes. The shipped files are a few kilobytes; one far larger is no
// level a player could be shown (its texts and lists have their own bounds),
// and reading it whole would hold its bytes and the parsed document at once.
inline constexpr std::size_t MAX_CONTENT_BYTES = 32 * 1024 * 1024;
// The level set's own cap is the same: one file read whole, like a level.
inline constexpr std::size_t MAX_LEVEL_SET_BYTES = MAX_CONTENT_BYTES;

}  // namespace velmora::gl::levels
