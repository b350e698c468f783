// Renders the menu scenes as the player sees them, for looking at: one PNG
// per scene in the working directory (the build tree under ctest).

#include <gtest/gtest.h>

#include "Pictures.hpp"
#include "gui/menus/MenuTestSupport.hpp"
#include "velmora/gui/scenes/About.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"
#include "velmora/gui/scenes/OptionsMenu.hpp"

using menu_test::MenuRun;
using velmora::gui::SceneNames;
using velmora::gui::scenes::About;
using velmora::gui::scenes::MainMenu;
using velmora::gui::scenes::OptionsMenu;

// One walk through the menus, writing a picture after each state. Each step starts from the state
// the previous one left, so the order matters.
TEST(MenuPicturesTest, EveryMenuScene) {
    MenuRun game;
    game.launch();
    test_pictures::write(game.driver, "menu_main.png");

    auto menu = game.scene<MainMenu>(SceneNames::MAINMENU);
    game.clickOn(*menu->menuRandom);
    game.settle();
    test_pictures::write(game.driver, "menu_random_locked.png");
    // The topmost child is the locked popup; clicking it closes the popup before going on to the
    // options.
    game.clickOn(*menu->getChildAt(menu->numChildren() - 1));

    game.clickOn(*menu->menuOptions);
    game.settle();
    test_pictures::write(game.driver, "menu_options.png");
    auto options = game.scene<OptionsMenu>(SceneNames::OPTIONS);
    game.clickOn(*options->resetButton);
    test_pictures::write(game.driver, "menu_options_reset.png");
    // Cancelling closes the question, so the in-game picture shows the shaded reset without it.
    game.clickOn(*MenuRun::childrenOf<velmora::gui::Confirmation>(*options).back()->cancelButton);
    options->setInGame(true);
    test_pictures::write(game.driver, "menu_options_in_game.png");
    // Escape goes back to the main menu so that the about icon can be reached.
    game.key(platform::events::KeyboardEvent::ESCAPE);
    game.settle();

    game.clickOn(*menu->aboutIcon);
    game.settle();
    test_pictures::write(game.driver, "menu_about.png");
    game.clickOn(*game.scene<About>(SceneNames::ABOUT)->sourceLink);
    test_pictures::write(game.driver, "menu_about_link.png");
}

// The manager is put on the stage directly, without launching the game. Its getScene throws for
// the level select and the tutorials, so the picture shows what clicking play gives when the level
// select cannot be built.
TEST(MenuPicturesTest, ABrokenLevelSetOnTheMainMenu) {
    MenuRun game;
    auto manager = std::make_shared<menu_test::BrokenLevelSetManager>();
    game.driver.stage().addChild(manager);
    auto menu = std::dynamic_pointer_cast<MainMenu>(manager->getScene(SceneNames::MAINMENU));
    game.clickOn(*menu->menuPlay);
    game.settle();
    test_pictures::write(game.driver, "menu_level_set_error.png");
}
