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
#include "velmora/gui/GuiEdge.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/GuiTableau.hpp"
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

// ---------------------------------------------------------------- the menu's choices over a card

enum class Card { LOBBY, PATIENT, ROOM, PHASES };
enum class Moment { TURN_0, AFTER_A_MOVE, GAME_OVER };
enum class Choice { RESTART = 1, EXIT_LEVEL = 3 };
enum class Answer { NONE, CONFIRM, CANCEL };

struct MenuChoice {
    Card card;
    Moment moment;
    Choice choice;
    Answer answer;

    // Leaving at turn 0 and either choice once the game is over act at
    // once; everything else asks first.
    bool asks() const {
        if (moment == Moment::GAME_OVER) return false;
        return !(moment == Moment::TURN_0 && choice == Choice::EXIT_LEVEL);
    }
    bool leaves() const { return choice == Choice::EXIT_LEVEL && answer != Answer::CANCEL; }
    bool rebuilds() const { return choice == Choice::RESTART && answer != Answer::CANCEL; }
    std::string name() const {
        static const char* cards[] = {"LobbyCard", "PatientCard", "RoomCard", "PhaseStripCard"};
        static const char* moments[] = {"AtTurn0", "AfterAMove", "AtTheEnd"};
        std::string text = std::string("Over") + cards[static_cast<int>(card)] + moments[static_cast<int>(moment)] +
                           (choice == Choice::RESTART ? "Restart" : "ExitLevel");
        if (answer == Answer::CONFIRM) text += "ThenConfirm";
        if (answer == Answer::CANCEL) text += "ThenCancel";
        return text;
    }
};

void PrintTo(const MenuChoice& row, std::ostream* out) {
    *out << row.name();
}

std::vector<MenuChoice> menuChoices() {
    std::vector<MenuChoice> rows;
    for (const Choice choice : {Choice::RESTART, Choice::EXIT_LEVEL}) {
        // The end card is the only card a finished game opens by itself.
        rows.push_back({Card::LOBBY, Moment::GAME_OVER, choice, Answer::NONE});
        for (const Card card : {Card::LOBBY, Card::PATIENT, Card::ROOM, Card::PHASES}) {
            for (const Moment moment : {Moment::TURN_0, Moment::AFTER_A_MOVE}) {
                MenuChoice row{card, moment, choice, Answer::NONE};
                if (!row.asks()) {
                    rows.push_back(row);
                    continue;
                }
                for (const Answer answer : {Answer::CONFIRM, Answer::CANCEL}) {
                    row.answer = answer;
                    rows.push_back(row);
                }
            }
        }
    }
    return rows;
}

// Opens the row's card at the row's moment, all by pointer.
void openTheCard(QuickPlayer& p, const MenuChoice& row) {
    p.startGame();
    if (row.moment == Moment::GAME_OVER) {
        p.closeCard();
        p.dragFromTheHand();
        // Lost at the next phase: the end card opens by itself.
        p.model().getEndCondition().setNumPatsToKill(0);
        for (int i = 0; i < 6; ++i) p.settle();
        ASSERT_TRUE(p.model().getEndCondition().gameOver());
        return;
    }
    if (row.moment == Moment::TURN_0 && row.card == Card::LOBBY) return;  // the card the level opens with
    p.closeCard();
    if (row.moment == Moment::AFTER_A_MOVE) {
        p.dragFromTheHand();
        ASSERT_EQ(p.model().getTurnNumber(), 1);
        // The phases run out and the turn is back at the action phase.
        for (int i = 0; i < 6; ++i) p.settle();
    }
    auto game = p.game();
    std::shared_ptr<platform::display::DisplayObject> target;
    switch (row.card) {
        case Card::LOBBY:
            target = game->hospital->getGuiLobby();
            break;
        case Card::PATIENT:
            for (const auto& child : game->hospital->getGuiPatientQueue()->children()) {
                if (!target && std::dynamic_pointer_cast<velmora::gui::GuiPatient>(child)) target = child;
            }
            break;
        case Card::ROOM:
            for (const auto& room : game->hospital->getRooms()) {
                if (std::dynamic_pointer_cast<velmora::gl::rooms::Ward>(room->getObject())) target = room;
            }
            break;
        case Card::PHASES:
            target = game->phases;
            break;
    }
    ASSERT_TRUE(target);
    p.run.clickOn(*target);
    p.settle();
}

class MenuChoicesOverACard : public testing::TestWithParam<MenuChoice> {};

TEST_P(MenuChoicesOverACard, ActAsOnAnOpenBoardAndTheirQuestionComesBackToTheCard) {
    const MenuChoice& row = GetParam();
    QuickPlayer player;
    ASSERT_NO_FATAL_FAILURE(openTheCard(player, row));
    auto game = player.game();
    const auto card = std::dynamic_pointer_cast<InfoCard>(game->modalObject);
    ASSERT_TRUE(card) << "no card open";
    const auto board = game->hospital;

    player.escapes(1);
    player.settle();
    ASSERT_EQ(nameOf(kindOf(*game, game->modalObject)), nameOf(Panel::MENU));
    player.clickPauseMenuButton(static_cast<int>(row.choice));

    if (row.asks()) {
        player.settle();
        const auto question = std::dynamic_pointer_cast<Confirmation>(game->modalObject);
        ASSERT_TRUE(question) << "the choice asked nothing; open: " << nameOf(kindOf(*game, game->modalObject));
        EXPECT_EQ(question->textField->text(), row.choice == Choice::RESTART ? Game::RESTART_TEXT : Game::QUIT_TEXT);
        EXPECT_EQ(nameOf(topPanelOnScreen(*game)), nameOf(Panel::CONFIRMATION));
        // The card waits under the question, behind its cover.
        EXPECT_EQ(card->parent(), game.get());
        EXPECT_LT(game->getChildIndex(card.get()), game->getChildIndex(question.get()));
        player.run.clickOn(row.answer == Answer::CONFIRM ? *question->confirmButton : *question->cancelButton);
    }
    for (int i = 0; i < 2; ++i) player.settle();
    ASSERT_FALSE(player.run.driver.exited());

    if (row.leaves()) {
        EXPECT_EQ(velmora::enumString(player.current().value()), velmora::enumString(SceneNames::MAINMENU));
        return;
    }
    ASSERT_EQ(velmora::enumString(player.current().value()), velmora::enumString(SceneNames::GAME));
    if (row.rebuilds()) {
        EXPECT_NE(game->hospital, board) << "the level was not built anew";
        EXPECT_EQ(player.model().getTurnNumber(), 0);
        // The new level opens with its own lobby card.
        EXPECT_NE(game->modalObject, card);
        EXPECT_EQ(nameOf(kindOf(*game, game->modalObject)), nameOf(Panel::CARD));
        EXPECT_EQ(card->parent(), nullptr);
        return;
    }
    // Cancelled: the card is back on top and still answers its own close,
    // and only then does the board take the player's input.
    EXPECT_EQ(game->hospital, board);
    EXPECT_EQ(game->modalObject, card);
    EXPECT_EQ(nameOf(topPanelOnScreen(*game)), nameOf(Panel::CARD));
    std::string before = play_test::modelState(*game);
    player.clickTheDrawIcon();
    EXPECT_EQ(play_test::modelState(*game), before) << "the board took input with the card open";
    EXPECT_EQ(nameOf(kindOf(*game, game->modalObject)), nameOf(Panel::NONE)) << "the card did not close";
    player.settle();
    before = play_test::modelState(*game);
    player.clickTheDrawIcon();
    EXPECT_NE(play_test::modelState(*game), before) << "the board missed input with nothing open";
}

INSTANTIATE_TEST_SUITE_P(FastInput, MenuChoicesOverACard, testing::ValuesIn(menuChoices()),
                         [](const testing::TestParamInfo<MenuChoice>& info) { return info.param.name(); });

// ---------------------------------------------------------------- the menu's choices over their own question

// Questions the pause menu's choices leave open, each asked once: a choice
// whose question is open already (under the menu, or under another question)
// brings it back on top instead of asking a second time.
struct ChoicesOverQuestions {
    std::vector<Choice> choices;
    // The questions open once the choices are made, bottom first.
    std::vector<Choice> open;
    // What lies under them all: a card, or the board.
    std::optional<Card> card;
    // The top question is confirmed, or every question is cancelled in turn.
    Answer answer;

    std::string name() const {
        std::string text;
        for (const Choice choice : choices) text += choice == Choice::RESTART ? "Restart" : "ExitLevel";
        static const char* cards[] = {"LobbyCard", "PatientCard", "RoomCard", "PhaseStripCard"};
        text += std::string("Over") + (card ? cards[static_cast<int>(*card)] : "TheBoard");
        return text + (answer == Answer::CONFIRM ? "ThenConfirm" : "ThenCancel");
    }
};

void PrintTo(const ChoicesOverQuestions& row, std::ostream* out) {
    *out << row.name();
}

std::vector<ChoicesOverQuestions> choicesOverQuestions() {
    using C = Choice;
    struct Sequence {
        std::vector<Choice> choices;
        std::vector<Choice> open;
    };
    const std::vector<Sequence> sequences{
        {{C::EXIT_LEVEL, C::EXIT_LEVEL}, {C::EXIT_LEVEL}},
        {{C::RESTART, C::RESTART}, {C::RESTART}},
        {{C::EXIT_LEVEL, C::EXIT_LEVEL, C::EXIT_LEVEL}, {C::EXIT_LEVEL}},
        // The other choice asks its own question over the first.
        {{C::EXIT_LEVEL, C::RESTART}, {C::EXIT_LEVEL, C::RESTART}},
        {{C::RESTART, C::EXIT_LEVEL}, {C::RESTART, C::EXIT_LEVEL}},
        {{C::RESTART, C::EXIT_LEVEL, C::RESTART}, {C::EXIT_LEVEL, C::RESTART}},
        {{C::EXIT_LEVEL, C::RESTART, C::RESTART, C::EXIT_LEVEL}, {C::RESTART, C::EXIT_LEVEL}},
    };
    std::vector<ChoicesOverQuestions> rows;
    for (const auto& sequence : sequences) {
        for (const std::optional<Card> card : {std::optional<Card>(), std::optional<Card>(Card::LOBBY),
                                               std::optional<Card>(Card::PATIENT)}) {
            rows.push_back({sequence.choices, sequence.open, card, Answer::CANCEL});
        }
    }
    for (const Choice choice : {C::EXIT_LEVEL, C::RESTART}) {
        for (const std::optional<Card> card : {std::optional<Card>(), std::optional<Card>(Card::PATIENT)})
            rows.push_back({{choice, choice}, {choice}, card, Answer::CONFIRM});
    }
    return rows;
}

std::string questionText(Choice choice) {
    return choice == Choice::RESTART ? Game::RESTART_TEXT : Game::QUIT_TEXT;
}

// The texts of the questions on the scene, bottom first.
std::vector<std::string> questionsOn(const Game& game) {
    std::vector<std::string> texts;
    for (const auto& question : MenuRun::childrenOf<Confirmation>(game)) texts.push_back(question->textField->text());
    return texts;
}

class MenuChoicesOverTheirQuestions : public testing::TestWithParam<ChoicesOverQuestions> {};

TEST_P(MenuChoicesOverTheirQuestions, AskEachQuestionOnceAndOneCancelEachGivesBackWhatLayUnder) {
    const ChoicesOverQuestions& row = GetParam();
    QuickPlayer player;
    std::shared_ptr<InfoCard> card;
    if (row.card) {
        ASSERT_NO_FATAL_FAILURE(openTheCard(player, {*row.card, Moment::AFTER_A_MOVE, Choice::RESTART, Answer::NONE}));
        card = std::dynamic_pointer_cast<InfoCard>(player.game()->modalObject);
        ASSERT_TRUE(card) << "no card open";
    } else {
        player.startGame();
        player.closeCard();
        player.dragFromTheHand();
        for (int i = 0; i < 6; ++i) player.settle();
    }
    auto game = player.game();
    ASSERT_EQ(player.model().getTurnNumber(), 1);
    const auto board = game->hospital;

    // Each choice through the menu, the menu opened over whatever is on top.
    std::vector<std::string> asked;
    for (const Choice choice : row.choices) {
        player.escapes(1);
        player.settle();
        ASSERT_EQ(nameOf(kindOf(*game, game->modalObject)), nameOf(Panel::MENU));
        player.clickPauseMenuButton(static_cast<int>(choice));
        player.settle();
        const auto question = std::dynamic_pointer_cast<Confirmation>(game->modalObject);
        ASSERT_TRUE(question) << "no question on top; open: " << nameOf(kindOf(*game, game->modalObject));
        EXPECT_EQ(question->textField->text(), questionText(choice)) << "the question on top is not the choice's";
        EXPECT_EQ(nameOf(topPanelOnScreen(*game)), nameOf(Panel::CONFIRMATION));
    }
    std::vector<std::string> expected;
    for (const Choice choice : row.open) expected.push_back(questionText(choice));
    ASSERT_EQ(questionsOn(*game), expected);
    if (card) {
        EXPECT_EQ(card->parent(), game.get());
    }

    if (row.answer == Answer::CONFIRM) {
        const auto question = std::dynamic_pointer_cast<Confirmation>(game->modalObject);
        player.run.clickOn(*question->confirmButton);
        for (int i = 0; i < 2; ++i) player.settle();
        ASSERT_FALSE(player.run.driver.exited());
        if (row.open.back() == Choice::EXIT_LEVEL) {
            EXPECT_EQ(velmora::enumString(player.current().value()), velmora::enumString(SceneNames::MAINMENU));
            return;
        }
        EXPECT_NE(game->hospital, board) << "the level was not built anew";
        EXPECT_EQ(player.model().getTurnNumber(), 0);
        EXPECT_TRUE(questionsOn(*game).empty());
        EXPECT_EQ(nameOf(kindOf(*game, game->modalObject)), nameOf(Panel::CARD));
        EXPECT_NE(game->modalObject, card);
        return;
    }

    // One Cancel per question asked, the top one first.
    while (!expected.empty()) {
        const auto question = std::dynamic_pointer_cast<Confirmation>(game->modalObject);
        ASSERT_TRUE(question) << expected.size() << " questions left, but none is on top";
        EXPECT_EQ(question->textField->text(), expected.back());
        player.run.clickOn(*question->cancelButton);
        player.settle();
        expected.pop_back();
        EXPECT_EQ(questionsOn(*game), expected);
    }
    ASSERT_EQ(velmora::enumString(player.current().value()), velmora::enumString(SceneNames::GAME));
    EXPECT_EQ(game->hospital, board);
    std::string before = play_test::modelState(*game);
    if (card) {
        // The card is back on top and still answers its own close, and only
        // then does the board take the player's input.
        EXPECT_EQ(game->modalObject, card);
        EXPECT_EQ(nameOf(topPanelOnScreen(*game)), nameOf(Panel::CARD));
        player.clickTheDrawIcon();
        EXPECT_EQ(play_test::modelState(*game), before) << "the board took input with the card open";
        EXPECT_EQ(nameOf(kindOf(*game, game->modalObject)), nameOf(Panel::NONE)) << "the card did not close";
        player.settle();
        before = play_test::modelState(*game);
    }
    EXPECT_EQ(nameOf(kindOf(*game, game->modalObject)), nameOf(Panel::NONE));
    EXPECT_EQ(nameOf(topPanelOnScreen(*game)), nameOf(Panel::NONE));
    player.clickTheDrawIcon();
    EXPECT_NE(play_test::modelState(*game), before) << "the board missed input with nothing open";
}

INSTANTIATE_TEST_SUITE_P(FastInput, MenuChoicesOverTheirQuestions, testing::ValuesIn(choicesOverQuestions()),
                         [](const testing::TestParamInfo<ChoicesOverQuestions>& info) { return info.param.name(); });

// ---------------------------------------------------------------- Escape in the middle of a drag

enum class Held { HAND_ROOM, CURE_ICON, HALLWAY_ICON };

class EscapeMidDrag : public testing::TestWithParam<Held> {};

TEST_P(EscapeMidDrag, PutsTheHeldItemBackAndClearsTheDimmingBeforeResume) {
    QuickPlayer player;
    player.startGame();
    player.closeCard();
    auto game = player.game();
    const std::string before = play_test::modelState(*game);
    const auto room = game->tableau->getChildAt(1);
    const Point roomHome(room->x(), room->y());
    const int roomIndex = game->tableau->getChildIndex(room.get());
    const Point cureHome(game->cureActionSprite->x(), game->cureActionSprite->y());
    const int cureIndex = game->getChildIndex(game->cureActionSprite.get());
    const int hallwayIndex = game->getChildIndex(game->buildHallwaySprite.get());

    Point from;
    switch (GetParam()) {
        case Held::HAND_ROOM:
            from = Point(game->tableau->x() + room->x(), game->tableau->y() + room->y());
            break;
        case Held::CURE_ICON:
            from = Point(cureHome.x + Game::ACTION_SIZE / 2, cureHome.y + Game::ACTION_SIZE / 2);
            break;
        case Held::HALLWAY_ICON:
            from = Point(game->buildHallwayPoint.x + Game::ACTION_SIZE / 2,
                         game->buildHallwayPoint.y + Game::ACTION_SIZE / 2);
            break;
    }
    // Over the middle of the board, between the cells of the grid's edges.
    const Point over(-152.5 + 175 * 0.5, 10);
    player.run.press(from.x, from.y);
    player.run.move((from.x + over.x) / 2, (from.y + over.y) / 2);
    player.run.move(over.x, over.y);
    ASSERT_TRUE(game->currentAction.has_value());
    ASSERT_FALSE(game->highlightSquare->graphics().items().empty());

    player.escapes(1);
    // At once, before the release and before any frame.
    EXPECT_FALSE(game->currentAction.has_value());
    EXPECT_FALSE(game->buildSelect);
    EXPECT_EQ(game->dragPrevIndex, -1);
    EXPECT_TRUE(game->highlightSquare->graphics().items().empty()) << "the board stays dimmed";
    // The release comes under the menu.
    player.run.release(over.x, over.y);
    player.settle();
    player.clickPauseMenuButton(0);  // "Resume"
    player.settle();
    ASSERT_EQ(nameOf(kindOf(*game, game->modalObject)), nameOf(Panel::NONE));

    EXPECT_EQ(room->parent(), game->tableau.get()) << "the room is not back in the hand";
    EXPECT_EQ(game->tableau->getChildIndex(room.get()), roomIndex);
    EXPECT_DOUBLE_EQ(room->x(), roomHome.x);
    EXPECT_DOUBLE_EQ(room->y(), roomHome.y);
    EXPECT_DOUBLE_EQ(room->alpha(), 1);
    EXPECT_EQ(game->getChildIndex(game->cureActionSprite.get()), cureIndex);
    EXPECT_DOUBLE_EQ(game->cureActionSprite->x(), cureHome.x);
    EXPECT_DOUBLE_EQ(game->cureActionSprite->y(), cureHome.y);
    EXPECT_FALSE(std::dynamic_pointer_cast<velmora::gui::GuiEdge>(game->buildHallwaySprite));
    EXPECT_EQ(game->getChildIndex(game->buildHallwaySprite.get()), hallwayIndex);
    EXPECT_DOUBLE_EQ(game->buildHallwaySprite->x(), game->buildHallwayPoint.x);
    EXPECT_DOUBLE_EQ(game->buildHallwaySprite->y(), game->buildHallwayPoint.y);
    EXPECT_TRUE(game->highlightSquare->graphics().items().empty());

    // The next move drops nothing anywhere.
    player.run.move(over.x + 5, over.y + 5);
    player.settle();
    EXPECT_EQ(play_test::modelState(*game), before);
    EXPECT_EQ(room->parent(), game->tableau.get());
}

INSTANTIATE_TEST_SUITE_P(FastInput, EscapeMidDrag,
                         testing::Values(Held::HAND_ROOM, Held::CURE_ICON, Held::HALLWAY_ICON),
                         [](const testing::TestParamInfo<Held>& info) {
                             switch (info.param) {
                                 case Held::HAND_ROOM:
                                     return std::string("HandRoomThenResume");
                                 case Held::CURE_ICON:
                                     return std::string("CureIconThenResume");
                                 case Held::HALLWAY_ICON:
                                     break;
                             }
                             return std::string("HallwayIconThenResume");
                         });

}  // namespace
