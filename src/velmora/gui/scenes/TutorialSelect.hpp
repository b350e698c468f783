#pragma once

#include "velmora/gui/scenes/PlaceholderScene.hpp"

namespace velmora::gui::scenes {

// Stands in for the tutorial select scene until it is built.
class TutorialSelect : public PlaceholderScene {
public:
    explicit TutorialSelect(SceneManager* manager);
};

}  // namespace velmora::gui::scenes
