#include "velmora/gui/scenes/About.hpp"

namespace velmora::gui::scenes {

About::About(SceneManager* manager) : PlaceholderScene(manager, SceneNames::ABOUT) {}

}  // namespace velmora::gui::scenes
