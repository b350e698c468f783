#pragma once

#include <optional>
#include <string>

#include "platform/assets/AssetLibrary.hpp"
#include "velmora/gl/levels/LevelFile.hpp"

namespace velmora::gui::scenes {

// The part of launching a level file that comes before any scene exists: a
// path the game may read, the file's text from the asset library (which
// keeps it, so a restart reads the same text), and the checked file. A
// launch that fails here builds nothing, so the caller can show the message
// in a popup and stay where it is.
class LevelLaunch {
public:
    static std::optional<gl::levels::LevelFile> read(
        const std::string& path, std::string& error,
        platform::assets::AssetLibrary& assets = platform::assets::AssetLibrary::shared());
};

}  // namespace velmora::gui::scenes
