#pragma once

#include <cstddef>

namespace velmora::gl::levels {

// The largest level file or level set the game and its tools read. The
// shipped ones are a few kilobytes; beyond this no file is one a player
// could be meant to play, and reading it would only cost time and memory.
constexpr std::size_t MAX_CONTENT_BYTES = 32 * 1024 * 1024;
// The level set's own cap is the same: one file read whole, like a level.
constexpr std::size_t MAX_LEVEL_SET_BYTES = MAX_CONTENT_BYTES;

}  // namespace velmora::gl::levels
