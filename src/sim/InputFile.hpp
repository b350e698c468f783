#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "velmora/gl/levels/ContentSize.hpp"

namespace sim {

// What the tool reads, and how much of it. A level file or the level set is
// a regular file of at most MAX_CONTENT_BYTES (a directory, a FIFO or a
// device like /dev/zero is no level file, and a bigger file is not one the
// game could use either); a replay script is a regular file of at most
// MAX_SCRIPT_BYTES, or a pipe (a shell's <(...)), read until its writer ends
// and refused past the same cap.
// The cap is the game's own.
using velmora::gl::levels::MAX_CONTENT_BYTES;
constexpr std::size_t MAX_SCRIPT_BYTES = 4 * 1024 * 1024;

// Reads a level file or the level set whole, through the reader every
// program shares (platform/files/CappedRead.hpp). Otherwise nothing is kept
// and `problem` says why ("it is a directory", "it is larger than 32 MB", the
// system's reason), without the path.
bool readContentFile(const std::filesystem::path& path, std::string& text, std::string& problem);

// Reads a replay script through the shared reader, or from a pipe as it
// comes; false with a message naming it on `err`.
bool readScript(const std::string& path, std::string& text, std::ostream& err);

}  // namespace sim
