#include "velmora/gui/scenes/OptionsMenu.hpp"

namespace velmora::gui::scenes {

OptionsMenu::OptionsMenu(SceneManager* manager) : PlaceholderScene(manager, SceneNames::OPTIONS) {}

}  // namespace velmora::gui::scenes
