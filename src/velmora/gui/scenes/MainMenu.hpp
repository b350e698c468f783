#pragma once

#include "velmora/gui/scenes/PlaceholderScene.hpp"

namespace velmora::gui::scenes {

// Stands in for the main menu until it is built. Like the real one, it
// starts the music when it is constructed.
class MainMenu : public PlaceholderScene {
public:
    explicit MainMenu(SceneManager* manager);
};

}  // namespace velmora::gui::scenes
