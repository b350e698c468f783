#include "velmora/gui/scenes/MainMenu.hpp"

#include "velmora/VelmoraMain.hpp"

namespace velmora::gui::scenes {

MainMenu::MainMenu(SceneManager* manager) : PlaceholderScene(manager, SceneNames::MAINMENU) {
    if (VelmoraMain::soundManager) VelmoraMain::soundManager->playMusic();
}

}  // namespace velmora::gui::scenes
