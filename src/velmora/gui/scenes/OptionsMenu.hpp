#pragma once

#include "velmora/gui/scenes/PlaceholderScene.hpp"

namespace velmora::gui::scenes {

// Stands in for the options menu scene until it is built.
class OptionsMenu : public PlaceholderScene {
public:
    explicit OptionsMenu(SceneManager* manager);
};

}  // namespace velmora::gui::scenes
