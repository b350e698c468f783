#pragma once

#include <filesystem>
#include <vector>

// Where the game's asset folder is. Plain C++ with no screen behind it, so
// the command-line tools find the shipped content as the game does.
namespace platform::assets {

// In order: $QUILLORY_ASSETS; assets/ beside the executable; the source
// tree's assets/ when the executable sits in a build tree; the installed
// data folder (../share/quillory/assets from the executable). The current
// directory is never consulted. Empty when none exists.
std::filesystem::path findAssetFolder();

// The folders looked in when QUILLORY_ASSETS is not set, in the order
// above; empty when the executable's own path is unknown.
std::vector<std::filesystem::path> searchedFolders();

// The source tree a CMake build folder names in its CMakeCache.txt, read
// by the one capped reader like every file from outside; empty when there
// is none, or what is there is no file or larger than any such cache.
std::filesystem::path sourceTreeOf(const std::filesystem::path& buildFolder);

}  // namespace platform::assets
