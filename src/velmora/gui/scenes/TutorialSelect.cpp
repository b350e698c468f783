#include "velmora/gui/scenes/TutorialSelect.hpp"

namespace velmora::gui::scenes {

TutorialSelect::TutorialSelect(SceneManager* manager) : PlaceholderScene(manager, SceneNames::TUTORIALS) {}

}  // namespace velmora::gui::scenes
