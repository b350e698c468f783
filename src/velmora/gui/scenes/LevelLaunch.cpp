#include "velmora/gui/scenes/LevelLaunch.hpp"

#include "velmora/Trace.hpp"
#include "velmora/gl/levels/ContentSize.hpp"
#include "velmora/gl/levels/LevelPath.hpp"

namespace velmora::gui::scenes {

std::optional<gl::levels::LevelFile> LevelLaunch::read(const std::string& path, std::string& error,
                                                       platform::assets::AssetLibrary& assets) {
    if (!gl::levels::isValidLevelPath(path)) {
        error = quotePath(path) + " is no level path: it must be levels/ followed by plain names, ending in .xml";
        return std::nullopt;
    }
    // Read for this launch only: the level keeps what it made of the file,
    // and the file's bytes (a big one would take its size for the rest of
    // the run) go when it is parsed.
    std::string problem;
    const auto text = assets.readUncached(path, gl::levels::MAX_CONTENT_BYTES, problem);
    if (!text) {
        error = path + ": the level file " + problem;
        return std::nullopt;
    }
    return gl::levels::LevelFile::parse(*text, path, error);
}

}  // namespace velmora::gui::scenes
