#include "velmora/gui/scenes/LevelSelect.hpp"

namespace velmora::gui::scenes {

LevelSelect::LevelSelect(SceneManager* manager) : PlaceholderScene(manager, SceneNames::LEVELSELECT) {}

}  // namespace velmora::gui::scenes
