#include <gtest/gtest.h>

#include "gui/menus/MenuTestSupport.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"

using menu_test::MenuRun;
using velmora::gui::Popup;
using velmora::gui::SceneNames;
using velmora::gui::scenes::MainMenu;

TEST(LevelSetErrorTest, PlayAndHelpTellTheErrorAndTheMenuStaysUsable) {
    MenuRun game;
    auto manager = std::make_shared<menu_test::BrokenLevelSetManager>();
    game.driver.stage().addChild(manager);
    auto menu = std::dynamic_pointer_cast<MainMenu>(manager->getScene(SceneNames::MAINMENU));
    ASSERT_TRUE(menu);

    for (const auto& button : {menu->menuPlay, menu->menuHelp}) {
        game.click(button->x(), button->y());
        game.settle();
        EXPECT_EQ(manager->currentScene, SceneNames::MAINMENU);
        EXPECT_EQ(manager->stack.size(), 1u);
        EXPECT_FALSE(menu->haveClicked);
        auto popups = MenuRun::childrenOf<Popup>(*menu);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0]->textField->text(), "levels/level_select.xml: no island element");
        EXPECT_EQ(popups[0]->x(), button->x());
        EXPECT_EQ(popups[0]->y(), button->y());
        game.clickOn(*popups[0]);
        EXPECT_TRUE(MenuRun::childrenOf<Popup>(*menu).empty());
        EXPECT_EQ(menu->numChildren(), 8);
    }
    EXPECT_FALSE(game.driver.exited());

    manager->broken = false;
    game.click(0, 45);
    game.settle();
    EXPECT_EQ(manager->currentScene, SceneNames::LEVELSELECT);
}
