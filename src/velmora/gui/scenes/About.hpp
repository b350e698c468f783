#pragma once

#include "velmora/gui/scenes/PlaceholderScene.hpp"

namespace velmora::gui::scenes {

// Stands in for the about scene until it is built.
class About : public PlaceholderScene {
public:
    explicit About(SceneManager* manager);
};

}  // namespace velmora::gui::scenes
