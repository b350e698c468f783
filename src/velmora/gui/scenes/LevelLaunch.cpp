#include "velmora/gui/scenes/LevelLaunch.hpp"

#include "velmora/gl/levels/LevelPath.hpp"

namespace velmora::gui::scenes {

std::optional<gl::levels::LevelFile> LevelLaunch::read(const std::string& path, std::string& error,
                                                       platform::assets::AssetLibrary& assets) {
    if (!gl::levels::isValidLevelPath(path)) {
        error = "\"" + path + "\" is no level path: it must be levels/ followed by plain names, ending in .xml";
        return std::nullopt;
    }
    const auto text = assets.bytes(path);
    if (!text) {
        error = path + ": the level file is missing";
        return std::nullopt;
    }
    return gl::levels::LevelFile::parse(*text, path, error);
}

}  // namespace velmora::gui::scenes
