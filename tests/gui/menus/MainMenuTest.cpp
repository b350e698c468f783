/*
 * Tests the main menu scene by driving a whole game through MenuRun: it clicks and moves at
 * design-area coordinates, steps frames, and checks the scene manager's current scene and stack,
 * the menu's children, the stored "unlocks" record and the recorded sounds. Each test gets a fresh
 * MenuRun from the fixture. The helpers fetch the menu, copy the scene stack, and click a button
 * and then wait out its pop. The menu reads the unlocks record when it is built, so tests that
 * want random mode open either store it before launch() or make the menu be rebuilt.
 */
#include <gtest/gtest.h>

#include "gui/menus/MenuTestSupport.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"
#include "velmora/gui/scenes/OptionsMenu.hpp"

using menu_test::MenuRun;
using platform::display::Sprite;
using platform::events::KeyboardEvent;
using platform::geom::Rectangle;
using platform::storage::Value;
using velmora::external::Storage;
using velmora::gui::Popup;
using velmora::gui::Resources;
using velmora::gui::Scene;
using velmora::gui::SceneManager;
using velmora::gui::SceneNames;
using velmora::gui::scenes::MainMenu;
using velmora::gui::scenes::OptionsMenu;
using velmora::gui::scenes::_MainMenu::MenuButton;

namespace {

// The art a menu button or icon shows.
std::shared_ptr<const platform::svg::SvgDocument> artOf(const Sprite& sprite) {
    // Only the first graphics item is looked at; a button's art is expected to be a single SVG
    // drawn first.
    const auto& items = sprite.graphics().items();
    // An empty sprite gives null, so the comparison with a resource fails instead of reading past
    // the end.
    if (items.empty()) return nullptr;
    // get_if yields null when the first item is some other kind of graphic, and that also gives
    // null.
    const auto* svg = std::get_if<platform::display::GraphicsSvg>(&items.front());
    return svg ? svg->document : nullptr;
}

// Expected values are built through Storage's own serializer, so comparisons don't hang on its
// exact spacing or key order.
std::string unlocksText(bool randomMode) {
    return Storage::objectToString(Value::record({{"randomMode", randomMode}}));
}

// The text is written unchecked and flushed at once, so a later launch reads it from disk; the
// damaged-record test relies on malformed text going in as is.
void storeUnlocks(const std::string& text) {
    Storage::getData("unlocks")["unlocks"] = text;
    Storage::flushData("unlocks");
}

class MainMenuTest : public testing::Test {
protected:
    // MenuRun::scene casts with dynamic_pointer_cast, so this is null if the registered scene is
    // not a MainMenu.
    std::shared_ptr<MainMenu> menu() { return game.scene<MainMenu>(SceneNames::MAINMENU); }
    // Copies the manager's stack in iteration order so it can be compared with a vector literal.
    std::vector<SceneNames> stack() { return {game.manager().stack.begin(), game.manager().stack.end()}; }
    void clickButton(const std::shared_ptr<MenuButton>& button) {
        // Buttons are centred on their own origin (their icon box starts at -size/2), so x() and
        // y() are a point on the button.
        game.click(button->x(), button->y());
        // The pop lasts 0.15 s before the action runs.
        game.frames(6);
    }

    // Fresh per test: its constructor resets gameFactory and the level-set source, and its
    // destructor restores them.
    MenuRun game;
};

}  // namespace

// With nothing stored, the menu shows the locked icon and writes the default record. storedField
// re-reads the store as a new run would, so this checks what is on disk and not a cached value.
TEST_F(MainMenuTest, FirstStartShowsTheLockedRandomButtonAndStoresTheDefault) {
    game.launch();
    auto m = menu();
    ASSERT_TRUE(m);
    EXPECT_EQ(artOf(*m->menuRandom->icon), Resources::getMainMenuIcon("random_locked"));
    EXPECT_EQ(MenuRun::storedField("unlocks", "unlocks"), Value(unlocksText(false)));
    // The music starts with the menu.
    ASSERT_EQ(game.sounds->plays.size(), 1u);
    EXPECT_EQ(game.sounds->playedIds().front().substr(0, 5), "music");
}

TEST_F(MainMenuTest, Layout) {
    game.launch();
    auto m = menu();
    // The expected child order, bottom first; popups come on top of these.
    const std::vector<std::shared_ptr<platform::display::DisplayObject>> order{
        m->logo, m->versionLabel, m->menuPlay, m->menuRandom, m->menuHelp, m->menuOptions, m->aboutIcon, m->exitIcon};
    // An exact count, so a stray popup or circle left over would fail here.
    ASSERT_EQ(m->numChildren(), static_cast<int>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(m->getChildAt(static_cast<int>(i)), order[i]) << i;

    EXPECT_NEAR(m->logo->height(), 280, 1e-6);
    EXPECT_NEAR(m->logo->width(), 840, 1e-6);
    // -420 is half of the 840 width: the logo is centred horizontally.
    EXPECT_NEAR(m->logo->x(), -420, 1e-6);
    EXPECT_DOUBLE_EQ(m->logo->y(), -400);
    EXPECT_TRUE(m->logo->cacheAsBitmap());

    EXPECT_EQ(m->versionLabel->text(), "Version: 1.0.1");
    // Design coordinates run from -600 to 600 and from -450 to 450 (MenuRun adds 600 and 450), so
    // the label's bottom-right corner sits in the window corner.
    EXPECT_DOUBLE_EQ(m->versionLabel->x() + m->versionLabel->width(), 600);
    EXPECT_DOUBLE_EQ(m->versionLabel->y() + m->versionLabel->height(), 450);
    EXPECT_DOUBLE_EQ(m->versionLabel->alpha(), 0.7);
    EXPECT_EQ(m->versionLabel->defaultTextFormat().color, 0xFFFFFFu);

    struct Case {
        std::shared_ptr<MenuButton> button;
        std::string icon;
        double size, x, y;
    };
    // The play button is 286 across at (0, 45); the three small buttons are 130 across in a row at
    // y 300, spaced 200 apart.
    for (const auto& c : {Case{m->menuPlay, "play", 286, 0, 45}, Case{m->menuRandom, "random_locked", 130, -200, 300},
                          Case{m->menuHelp, "help", 130, 0, 300}, Case{m->menuOptions, "options", 130, 200, 300}}) {
        EXPECT_EQ(c.button->x(), c.x) << c.icon;
        EXPECT_EQ(c.button->y(), c.y) << c.icon;
        ASSERT_EQ(c.button->numChildren(), 1);
        EXPECT_EQ(c.button->getChildAt(0), c.button->icon);
        EXPECT_EQ(artOf(*c.button->icon), Resources::getMainMenuIcon(c.icon));
        // Bounds in the button's own space: for play, x is -143, so the icon is centred on the
        // button's origin.
        const auto box = c.button->icon->getBounds(c.button.get());
        EXPECT_NEAR(box.x, -c.size / 2, 1e-6) << c.icon;
        EXPECT_NEAR(box.width, c.size, 1e-6) << c.icon;
        EXPECT_NEAR(box.height, c.size, 1e-6) << c.icon;
        EXPECT_TRUE(c.button->icon->cacheAsBitmap());
    }
    // The about and exit icons sit at the top corners, 50 in from each side and 50 down from the
    // top.
    for (const auto& [icon, x] : {std::pair{m->aboutIcon, -550.0}, std::pair{m->exitIcon, 550.0}}) {
        const auto centre = MenuRun::centreOf(*icon);
        EXPECT_NEAR(centre.x, x, 1e-6);
        EXPECT_NEAR(centre.y, -400, 1e-6);
    }
    EXPECT_NEAR(m->exitIcon->width(), 60, 1e-6);
    EXPECT_EQ(artOf(*m->aboutIcon), Resources::getMainMenuIcon("about"));
}

TEST_F(MainMenuTest, HoverGrowsAButtonAndTheClickPopsBeforeActing) {
    game.launch();
    auto m = menu();
    // (200, 300) is the options button, so the pointer hovers it; three frames are enough for the
    // hover growth to reach 1.05.
    game.move(200, 300);
    game.frames(3);
    EXPECT_DOUBLE_EQ(m->menuOptions->scaleX(), 1.05);
    // Moving off the button shrinks it back to 1.
    game.move(400, 300);
    game.frames(3);
    EXPECT_DOUBLE_EQ(m->menuOptions->scaleY(), 1);

    // The click marks the button at once but doesn't act yet: after 2 frames it is still growing
    // past the hover size and the menu is still showing.
    game.click(200, 300);
    EXPECT_TRUE(m->menuOptions->haveClicked);
    game.frames(2);
    EXPECT_GT(m->menuOptions->scaleX(), 1.05);
    EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
    // After 6 frames in all the pop has ended: the flag is cleared, the scale is back to 1 and the
    // options scene is current.
    game.frames(4);
    EXPECT_FALSE(m->menuOptions->haveClicked);
    EXPECT_DOUBLE_EQ(m->menuOptions->scaleX(), 1);
    EXPECT_EQ(game.manager().currentScene, SceneNames::OPTIONS);
}

TEST_F(MainMenuTest, LockedRandomShowsItsPopupOverACircleUntilClicked) {
    game.launch();
    auto m = menu();
    clickButton(m->menuRandom);
    EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
    // A locked random click adds two children above the eight buttons: a shading circle at index 8
    // and the popup at index 9.
    ASSERT_EQ(m->numChildren(), 10);
    auto circle = std::dynamic_pointer_cast<Sprite>(m->getChildAt(8));
    auto popup = std::dynamic_pointer_cast<Popup>(m->getChildAt(9));
    ASSERT_TRUE(circle && popup);
    EXPECT_EQ(popup->textField->text(), "Play further to unlock random mode!");
    EXPECT_EQ(popup->x(), -200);
    EXPECT_EQ(popup->y(), 300);
    Rectangle disc;
    ASSERT_TRUE(circle->graphics().bounds(false, disc));
    // The disc is centred on the random button at (-200, 300): -265 and 235 are those coordinates
    // less the 65 radius, and 130 matches the button size.
    EXPECT_NEAR(disc.x, -265, 1e-6);
    EXPECT_NEAR(disc.y, 235, 1e-6);
    EXPECT_NEAR(disc.width, 130, 1e-6);
    EXPECT_DOUBLE_EQ(circle->alpha(), 0.5);
    // The menu's own flag stays clear, so the other buttons still respond while the popup is up.
    EXPECT_FALSE(m->haveClicked);
    // Still locked, and the record is written back on every click.
    EXPECT_EQ(MenuRun::storedField("unlocks", "unlocks"), Value(unlocksText(false)));

    // Clicking the popup removes both it and the circle, going back to the eight children.
    game.clickOn(*popup);
    EXPECT_EQ(m->numChildren(), 8);
    EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);

    clickButton(m->menuPlay);
    EXPECT_EQ(game.manager().currentScene, SceneNames::LEVELSELECT);
}

TEST_F(MainMenuTest, TheLockedMessageGoesWhenTheMenuIsLeft) {
    game.launch();
    auto m = menu();
    // Play is pressed while the popup is still up; leaving the menu takes the popup and circle
    // away.
    clickButton(m->menuRandom);
    ASSERT_EQ(MenuRun::childrenOf<Popup>(*m).size(), 1u);
    clickButton(m->menuPlay);
    EXPECT_EQ(game.manager().currentScene, SceneNames::LEVELSELECT);
    EXPECT_TRUE(MenuRun::childrenOf<Popup>(*m).empty());
    EXPECT_EQ(m->numChildren(), 8);
    // The menu's slide must finish before Escape, or the return would start mid-transition.
    game.settle();
    game.key(KeyboardEvent::ESCAPE);
    game.settle();
    EXPECT_EQ(game.current(), m);
    EXPECT_EQ(m->numChildren(), 8);
}

TEST_F(MainMenuTest, ASecondPlayClickDuringTheSlideDoesNothing) {
    game.launch();
    auto m = menu();
    clickButton(m->menuPlay);
    EXPECT_EQ(game.manager().currentScene, SceneNames::LEVELSELECT);
    // The menu is still sliding out under the pointer.
    ASSERT_EQ(m->parent(), &game.manager());
    game.click(0, 45);
    game.frames(6);
    // Calling the handlers directly, with null events, must not push anything either; the stack
    // still holds just the two scenes.
    m->playGame(nullptr);
    m->tutorials(nullptr);
    EXPECT_EQ(stack(), (std::vector<SceneNames>{SceneNames::LEVELSELECT, SceneNames::MAINMENU}));
}

// Escape on the main menu ends the program with status 0 instead of going back.
TEST_F(MainMenuTest, EscapeEndsTheProgramNormally) {
    game.launch();
    game.key(KeyboardEvent::ESCAPE);
    ASSERT_TRUE(game.driver.exited());
    EXPECT_EQ(game.driver.exitStatus(), 0);
}

TEST_F(MainMenuTest, TheExitIconEndsTheProgramNormally) {
    game.launch();
    game.clickOn(*menu()->exitIcon);
    ASSERT_TRUE(game.driver.exited());
    EXPECT_EQ(game.driver.exitStatus(), 0);
}

TEST_F(MainMenuTest, ComingBackFromAnySceneLeavesTheButtonsUsable) {
    game.launch();
    auto m = menu();
    // Each case opens a scene from the menu and returns to it, either by Escape or by popping the
    // scene directly. haveClicked stays set while the menu is away and must be cleared on return.
    // Options is visited twice to cover both ways back.
    struct Case {
        std::shared_ptr<Sprite> opener;
        SceneNames opens;
        bool back_with_escape;
    };
    for (const auto& c :
         {Case{m->menuPlay, SceneNames::LEVELSELECT, true}, Case{m->menuHelp, SceneNames::TUTORIALS, false},
          Case{m->menuOptions, SceneNames::OPTIONS, true}, Case{m->aboutIcon, SceneNames::ABOUT, true},
          Case{m->menuOptions, SceneNames::OPTIONS, false}}) {
        game.clickOn(*c.opener);
        game.settle();
        ASSERT_EQ(game.manager().currentScene, c.opens) << velmora::enumString(c.opens);
        EXPECT_TRUE(m->haveClicked);
        if (c.back_with_escape) {
            game.key(KeyboardEvent::ESCAPE);
        } else {
            game.manager().popCurrentScene();
        }
        game.settle();
        EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
        EXPECT_FALSE(m->haveClicked);
    }
    // After every round trip, play must still work.
    clickButton(m->menuPlay);
    EXPECT_EQ(game.manager().currentScene, SceneNames::LEVELSELECT);
}

// The options scene is left in game mode first; opening it from the menu must clear that, so the
// shade over the reset is hidden.
TEST_F(MainMenuTest, TheOptionsButtonAlwaysUncoversTheReset) {
    game.launch();
    auto options = game.scene<OptionsMenu>(SceneNames::OPTIONS);
    options->setInGame(true);
    clickButton(menu()->menuOptions);
    EXPECT_EQ(game.manager().currentScene, SceneNames::OPTIONS);
    EXPECT_FALSE(options->fadeoutSprite->visible());
}

TEST_F(MainMenuTest, AnUnlockedMenuIsRebuiltWithTheRandomIconAndNoSecondTrack) {
    game.launch();
    auto first = menu();
    clickButton(first->menuPlay);
    game.settle();
    // What the level select does when random mode opens.
    storeUnlocks(unlocksText(true));
    game.manager().addScene(SceneNames::MAINMENU, nullptr);
    // The play count before returning, used to check that the rebuilt menu does not start the
    // music a second time.
    const auto plays = game.sounds->plays.size();

    game.key(KeyboardEvent::ESCAPE);
    game.settle();
    auto rebuilt = menu();
    // A different object from the first menu: it was rebuilt, not reused.
    ASSERT_NE(rebuilt, first);
    EXPECT_EQ(game.current(), rebuilt);
    EXPECT_EQ(artOf(*rebuilt->menuRandom->icon), Resources::getMainMenuIcon("random"));
    EXPECT_EQ(game.sounds->plays.size(), plays);
    // Only the rebuilt menu is left on the stack.
    EXPECT_EQ(stack(), std::vector<SceneNames>{SceneNames::MAINMENU});
}

TEST_F(MainMenuTest, EachRandomStartReplacesThePlayScene) {
    storeUnlocks(unlocksText(true));
    game.launch();
    std::vector<std::shared_ptr<Scene>> built;
    // Set after launch because MenuRun's constructor clears gameFactory. Each call records the
    // scene it builds, so the test can count how many are built.
    MainMenu::gameFactory = [&](SceneManager* manager) {
        built.push_back(std::make_shared<menu_test::StandInScene>(manager));
        return built.back();
    };
    auto m = menu();
    clickButton(m->menuRandom);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(game.manager().currentScene, SceneNames::GAME);
    EXPECT_EQ(game.current(), built[0]);
    game.settle();
    game.manager().popCurrentScene();
    game.settle();

    // The second random start calls the factory again, and the new scene replaces the first as
    // GAME.
    clickButton(m->menuRandom);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(game.manager().getScene(SceneNames::GAME), built[1]);
    EXPECT_EQ(game.current(), built[1]);
}

// Random is unlocked but the factory is still null as MenuRun left it, so the menu shows an
// unavailable popup, stays current and leaves its flag clear.
TEST_F(MainMenuTest, WithoutAPlaySceneTheRandomButtonSaysSo) {
    storeUnlocks(unlocksText(true));
    game.launch();
    auto m = menu();
    clickButton(m->menuRandom);
    EXPECT_EQ(game.manager().currentScene, SceneNames::MAINMENU);
    auto popups = MenuRun::childrenOf<Popup>(*m);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->textField->text(), "This feature is unavailable");
    EXPECT_FALSE(m->haveClicked);
}

TEST(MainMenuUnlocksTest, DamagedUnlocksCountAsLockedAndAreRepaired) {
    // Each stored text is one that does not parse to a record.
    for (const std::string& stored :
         {std::string("{not json"), std::string("[1,2]"), std::string("\"text\""), std::string("")}) {
        // A new MenuRun for each case gives a fresh store before the bad text is written.
        MenuRun fresh;
        storeUnlocks(stored);
        fresh.launch();
        auto m = fresh.scene<MainMenu>(SceneNames::MAINMENU);
        EXPECT_EQ(artOf(*m->menuRandom->icon), Resources::getMainMenuIcon("random_locked")) << stored;
        // The bad text is replaced with the default locked record on disk.
        EXPECT_EQ(MenuRun::storedField("unlocks", "unlocks"), Value(unlocksText(false))) << stored;
    }
}
