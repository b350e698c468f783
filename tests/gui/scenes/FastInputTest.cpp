// Keys and clicks that follow each other with no frame between them, as a
// quick player gives them: whatever the order and spacing, the screen that
// is shown knows which panel is open, no input reaches the board past an
// open panel, no key acts on a scene that is leaving, and the game keeps
// running.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/menus/MenuTestSupport.hpp"
#include "gui/play/PlayTestSupport.hpp"
#include "gui/play/PointerScript.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Menu.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"

using menu_test::MenuRun;
using platform::events::KeyboardEvent;
using platform::geom::Point;
using play_test::FixedGame;
using velmora::external::Storage;
using velmora::gui::Confirmation;
using velmora::gui::InfoCard;
using velmora::gui::SceneManager;
using velmora::gui::SceneNames;
using velmora::gui::scenes::Game;
using velmora::gui::scenes::MainMenu;
using velmora::gui::scenes::_MainMenu::MenuButton;

namespace {

enum class Panel { NONE, MENU, CARD, CONFIRMATION, OTHER };

std::string nameOf(Panel panel) {
    switch (panel) {
        case Panel::NONE:
            return "none";
        case Panel::MENU:
            return "pause menu";
        case Panel::CARD:
            return "card";
        case Panel::CONFIRMATION:
            return "confirmation";
        case Panel::OTHER:
            break;
    }
    return "something else";
}

Panel kindOf(const Game& game, const std::shared_ptr<platform::display::DisplayObject>& object) {
    if (!object) return Panel::NONE;
    if (object == game.menu) return Panel::MENU;
    if (std::dynamic_pointer_cast<InfoCard>(object)) return Panel::CARD;
    if (std::dynamic_pointer_cast<Confirmation>(object)) return Panel::CONFIRMATION;
    return Panel::OTHER;
}

// The panel the player sees on top once nothing moves any more: the pause
// menu while it is visible, else the topmost card or confirmation.
Panel topPanelOnScreen(const Game& game) {
    if (game.menu->visible()) return Panel::MENU;
    for (int i = game.numChildren() - 1; i >= 0; --i) {
        const auto kind = kindOf(game, game.getChildAt(i));
        if (kind == Panel::CARD || kind == Panel::CONFIRMATION) return kind;
    }
    return Panel::NONE;
}

// A whole game from its main menu, random mode open, whose random games are
// the small fixed level of the play tests.
class QuickPlayer {
public:
    QuickPlayer() {
        Storage::getData("unlocks")["unlocks"] =
            Storage::objectToString(platform::storage::Value::record({{"randomMode", true}}));
        Storage::flushData("unlocks");
        MainMenu::gameFactory = [](SceneManager* manager) { return Game::create<FixedGame>(manager); };
        run.launch();
    }

    std::shared_ptr<MainMenu> mainMenu() { return run.scene<MainMenu>(SceneNames::MAINMENU); }
    std::shared_ptr<FixedGame> game() {
        return std::dynamic_pointer_cast<FixedGame>(run.manager().scenes[velmora::enumString(SceneNames::GAME)]);
    }
    std::optional<SceneNames> current() { return run.manager().currentScene; }

    void press(const std::shared_ptr<MenuButton>& button) { run.click(button->x(), button->y()); }
    void escapes(int count) {
        for (int i = 0; i < count; ++i) run.key(KeyboardEvent::ESCAPE);
    }
    void settle() { run.settle(); }

    // Random mode from the main menu, settled: the lobby card is open.
    void startGame() {
        press(mainMenu()->menuRandom);
        settle();
    }
    // A click anywhere closes an open card.
    void closeCard() {
        run.click(-580, -430);
        settle();
    }
    // The pause menu's buttons, in their column at the scene's origin.
    void clickPauseMenuButton(int index) { run.click(0, -172.5 + index * 115); }
    // The pause menu's "Options" in a game whose card is closed; the scenes
    // start to slide.
    void openTheOptionsFromAGame() {
        startGame();
        closeCard();
        escapes(1);
        settle();
        clickPauseMenuButton(2);
    }

    velmora::gl::Hospital& model() { return *game()->hospital->getObject(); }
    // A hand room dragged onto the first cell it may go on.
    void dragFromTheHand() {
        auto g = game();
        auto room = g->tableau->getChildAt(1);
        const Point from(g->tableau->x() + room->x(), g->tableau->y() + room->y());
        Point to(0, 0);
        for (int x = 0; x < model().getSize(); ++x) {
            for (int y = 0; y < model().getSize(); ++y) {
                if (!model().getRoom(x, y) && model().isValidBuildLocation(x, y))
                    to = Point(-152.5 + (x - 2) * 175.0, (y - 2) * 175.0);
            }
        }
        run.press(from.x, from.y);
        run.move((from.x + to.x) / 2, (from.y + to.y) / 2);
        run.move(to.x, to.y);
        run.release(to.x, to.y);
    }
    // The draw button, the lowest of the action icons.
    void clickTheDrawIcon() {
        auto button = game()->drawButton;
        run.click(button->x() + Game::ACTION_SIZE / 2, button->y() + Game::ACTION_SIZE / 2);
    }

    MenuRun run;
};

struct Sequence {
    std::string name;
    // The inputs before the Escape presses; whatever they start may still
    // be moving when the presses come.
    std::function<void(QuickPlayer&)> before;
    // The scene shown once everything has come to rest.
    SceneNames arrives;
    // The play scene's modal panel after `escapes` presses, when there is a
    // play scene.
    std::function<Panel(int escapes)> modal;
};

void PrintTo(const Sequence& sequence, std::ostream* out) {
    *out << sequence.name;
}

Panel menuOnce(int escapes, Panel under) {
    return escapes == 1 ? Panel::MENU : under;
}

const std::vector<Sequence>& sequences() {
    static const std::vector<Sequence> all{
        {"OverTheLobbyCard", [](QuickPlayer& p) { p.startGame(); }, SceneNames::GAME,
         [](int n) { return menuOnce(n, Panel::CARD); }},
        {"OverAConfirmation",
         [](QuickPlayer& p) {
             p.startGame();
             p.closeCard();
             p.escapes(1);
             p.settle();
             p.clickPauseMenuButton(1);  // "Restart" asks first
             p.settle();
         },
         SceneNames::GAME, [](int n) { return menuOnce(n, Panel::CONFIRMATION); }},
        {"DuringTheMenuFadeIn",
         [](QuickPlayer& p) {
             p.startGame();
             p.closeCard();
             p.escapes(1);
         },
         SceneNames::GAME, [](int) { return Panel::NONE; }},
        // The menu is visible while it fades, so every press hides it again.
        {"DuringTheMenuFadeOverTheCard",
         [](QuickPlayer& p) {
             p.startGame();
             p.escapes(1);
         },
         SceneNames::GAME, [](int) { return Panel::CARD; }},
        {"DuringTheSlideToTheOptions", [](QuickPlayer& p) { p.openTheOptionsFromAGame(); }, SceneNames::OPTIONS,
         [](int) { return Panel::MENU; }},
        {"DuringTheSlideBackToTheGame",
         [](QuickPlayer& p) {
             p.openTheOptionsFromAGame();
             p.settle();
             p.escapes(1);
         },
         SceneNames::GAME, [](int) { return Panel::MENU; }},
        {"RightAfterRandom", [](QuickPlayer& p) { p.press(p.mainMenu()->menuRandom); }, SceneNames::GAME,
         [](int) { return Panel::CARD; }},
        {"RightAfterPlay", [](QuickPlayer& p) { p.press(p.mainMenu()->menuPlay); }, SceneNames::LEVELSELECT,
         [](int) { return Panel::NONE; }},
        {"RightAfterHelp", [](QuickPlayer& p) { p.press(p.mainMenu()->menuHelp); }, SceneNames::TUTORIALS,
         [](int) { return Panel::NONE; }},
        {"RightAfterOptions", [](QuickPlayer& p) { p.press(p.mainMenu()->menuOptions); }, SceneNames::OPTIONS,
         [](int) { return Panel::NONE; }},
        {"RightAfterAbout", [](QuickPlayer& p) { p.run.clickOn(*p.mainMenu()->aboutIcon); }, SceneNames::ABOUT,
         [](int) { return Panel::NONE; }},
    };
    return all;
}

class EscapePresses : public testing::TestWithParam<Sequence> {};

TEST_P(EscapePresses, KeepTheModalPanelTheBoardOutOfReachAndTheGameRunning) {
    const Sequence& sequence = GetParam();
    enum class Gesture { DRAG_FROM_THE_HAND, CLICK_ON_AN_ICON };
    for (const Gesture gesture : {Gesture::DRAG_FROM_THE_HAND, Gesture::CLICK_ON_AN_ICON}) {
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(std::to_string(n) + " presses, then " +
                         (gesture == Gesture::DRAG_FROM_THE_HAND ? "a drag from the hand" : "a click on an icon"));
            QuickPlayer player;
            sequence.before(player);
            player.escapes(n);
            if (auto game = player.game()) {
                EXPECT_EQ(nameOf(kindOf(*game, game->modalObject)), nameOf(sequence.modal(n)));
            }

            player.settle();
            ASSERT_FALSE(player.run.driver.exited());
            EXPECT_EQ(velmora::enumString(player.current().value()), velmora::enumString(sequence.arrives));
            auto game = player.game();
            if (!game) continue;
            const Panel modal = kindOf(*game, game->modalObject);
            EXPECT_EQ(nameOf(modal), nameOf(sequence.modal(n)));
            EXPECT_EQ(nameOf(topPanelOnScreen(*game)), nameOf(modal));
            if (player.current() != SceneNames::GAME) continue;

            const std::string before = play_test::modelState(*game);
            if (gesture == Gesture::DRAG_FROM_THE_HAND)
                player.dragFromTheHand();
            else
                player.clickTheDrawIcon();
            EXPECT_EQ(play_test::modelState(*game) != before, modal == Panel::NONE)
                << "the board " << (modal == Panel::NONE ? "missed" : "took") << " input with " << nameOf(modal)
                << " open";
            // The gesture ends in a click, which closes a card.
            if (modal == Panel::CARD) {
                EXPECT_EQ(nameOf(kindOf(*game, game->modalObject)), nameOf(Panel::NONE));
            }
            EXPECT_FALSE(player.run.driver.exited());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FastInput, EscapePresses, testing::ValuesIn(sequences()),
                         [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

}  // namespace
