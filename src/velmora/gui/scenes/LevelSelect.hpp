#pragma once

#include "velmora/gui/scenes/PlaceholderScene.hpp"

namespace velmora::gui::scenes {

// Stands in for the level select scene until it is built.
class LevelSelect : public PlaceholderScene {
public:
    explicit LevelSelect(SceneManager* manager);
};

}  // namespace velmora::gui::scenes
