// A level that ends while the player has a panel open (the pause menu, an
// information card, a question of the menu) still tells its result: the end
// card comes once the panels are closed, with the figures of the end and
// buttons that act, and the end sound plays once. A confirmed restart or
// quit leaves the level's end behind it.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gui/level/LevelTestSupport.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Menu.hpp"
#include "velmora/gui/Popup.hpp"

namespace {

using level_test::LevelStage;
using platform::geom::Point;
using velmora::gl::Phases;
using velmora::gui::Confirmation;
using velmora::gui::InfoCard;
using velmora::gui::SceneNames;
using velmora::gui::scenes::Game;
using velmora::gui::scenes::Level;

const std::string TOUR = "levels/tut/tutorial_tour.xml";

enum class Mode { RANDOM, TUTORIAL };
enum class Result { WON, LOST };
// What the player has open when the level ends.
enum class Under { PAUSE_MENU, LOBBY_CARD, PATIENT_CARD, RESTART_QUESTION, QUIT_QUESTION, CARD_UNDER_PAUSE_MENU };
// What the player does once the level has ended.
enum class Then {
    // Closes the panels (Escape, a click on the card, Cancel), then presses
    // the end card's first or last button.
    CLOSE_AND_PRESS_FIRST,
    CLOSE_AND_PRESS_LAST,
    // Confirms the open question, or chooses from the open pause menu.
    CONFIRM,
    MENU_RESTART,
    MENU_EXIT_LEVEL,
};

struct Row {
    Mode mode;
    Result result;
    Under under;
    Then then;
    // The panel opens with no frame between it and the frame that ends the
    // level.
    bool inTheEndingFrame = false;

    std::string name() const {
        static const char* modes[] = {"Random", "Tutorial"};
        static const char* results[] = {"Won", "Lost"};
        static const char* unders[] = {"PauseMenu",       "LobbyCard",    "PatientCard",
                                       "RestartQuestion", "QuitQuestion", "CardUnderPauseMenu"};
        static const char* thens[] = {"CloseThenFirstButton", "CloseThenLastButton", "Confirm", "MenuRestart",
                                      "MenuExitLevel"};
        return std::string(modes[static_cast<int>(mode)]) + results[static_cast<int>(result)] + "Under" +
               unders[static_cast<int>(under)] + (inTheEndingFrame ? "OpenedInTheEndingFrame" : "") +
               thens[static_cast<int>(then)];
    }
    bool seesTheEndCard() const { return then == Then::CLOSE_AND_PRESS_FIRST || then == Then::CLOSE_AND_PRESS_LAST; }
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name();
}

std::vector<Row> rows() {
    std::vector<Row> all;
    for (const Mode mode : {Mode::RANDOM, Mode::TUTORIAL}) {
        for (const Result result : {Result::WON, Result::LOST}) {
            int i = 0;
            for (const Under under : {Under::PAUSE_MENU, Under::LOBBY_CARD, Under::PATIENT_CARD,
                                      Under::RESTART_QUESTION, Under::QUIT_QUESTION, Under::CARD_UNDER_PAUSE_MENU}) {
                // Every button of every end card is pressed by some row.
                const bool first = (i++ + (result == Result::LOST)) % 2 == 0;
                all.push_back({mode, result, under, first ? Then::CLOSE_AND_PRESS_FIRST : Then::CLOSE_AND_PRESS_LAST});
            }
        }
        // Leaving the ended level by another way than its card.
        all.push_back({mode, Result::LOST, Under::RESTART_QUESTION, Then::CONFIRM});
        all.push_back({mode, Result::WON, Under::QUIT_QUESTION, Then::CONFIRM});
        all.push_back({mode, Result::WON, Under::PAUSE_MENU, Then::MENU_RESTART});
        all.push_back({mode, Result::LOST, Under::PAUSE_MENU, Then::MENU_EXIT_LEVEL});
        all.push_back({mode, Result::WON, Under::PAUSE_MENU, Then::CLOSE_AND_PRESS_LAST, true});
        all.push_back({mode, Result::LOST, Under::LOBBY_CARD, Then::CLOSE_AND_PRESS_FIRST, true});
    }
    return all;
}

std::string labelOf(const velmora::gui::Button& button) {
    auto label = std::dynamic_pointer_cast<platform::display::TextField>(button.getChildAt(1));
    return label ? label->text() : "";
}

class EndUnderAPanel : public testing::TestWithParam<Row> {
protected:
    Point centreOf(const platform::display::DisplayObject& view) const {
        const auto r = view.getRect(game.get());
        return Point(r.x + r.width / 2, r.y + r.height / 2);
    }
    void clickOn(const platform::display::DisplayObject& view) {
        const Point at = centreOf(view);
        stage.click(at.x, at.y);
    }
    // The pause menu's buttons stand in a column at the scene's origin.
    void clickMenuButton(int index) { stage.click(0, -172.5 + index * 115); }
    void settle() { stage.seconds(0.5); }
    std::shared_ptr<InfoCard> card() const { return std::dynamic_pointer_cast<InfoCard>(game->modalObject); }
    std::shared_ptr<Confirmation> question() const {
        return std::dynamic_pointer_cast<Confirmation>(game->modalObject);
    }
    velmora::gl::Hospital& model() const { return *game->hospital->getObject(); }
    SceneNames sceneName() const { return GetParam().mode == Mode::RANDOM ? SceneNames::GAME : SceneNames::LEVEL; }

    void start() {
        if (GetParam().mode == Mode::RANDOM) {
            game = stage.start();
        } else {
            auto level = stage.launch(TOUR);
            ASSERT_TRUE(level);
            // Its own words and forced actions would only hold the player.
            level->tutorialMessages.clear();
            level->forcedActions.clear();
            game = level;
        }
        ASSERT_TRUE(card()) << "no card at the start";
        clickOn(*card());
        settle();
        ASSERT_FALSE(game->modalObject);
    }

    // The panel of the row, opened by the pointer and the keyboard.
    void openThePanel() {
        switch (GetParam().under) {
            case Under::PAUSE_MENU:
                stage.escape();
                ASSERT_EQ(game->modalObject, game->menu);
                return;
            case Under::CARD_UNDER_PAUSE_MENU:
            case Under::LOBBY_CARD:
                clickOn(*game->hospital->getGuiLobby());
                ASSERT_TRUE(card()) << "the lobby's card did not open";
                opened = card();
                if (GetParam().under == Under::CARD_UNDER_PAUSE_MENU) {
                    stage.escape();
                    ASSERT_EQ(game->modalObject, game->menu);
                }
                return;
            case Under::PATIENT_CARD: {
                std::shared_ptr<velmora::gui::GuiPatient> patient;
                for (const auto& child : game->hospital->getGuiPatientQueue()->children()) {
                    if ((patient = std::dynamic_pointer_cast<velmora::gui::GuiPatient>(child))) break;
                }
                ASSERT_TRUE(patient) << "no monster in the queue";
                clickOn(*patient);
                ASSERT_TRUE(card()) << "the monster's card did not open";
                opened = card();
                return;
            }
            case Under::RESTART_QUESTION:
            case Under::QUIT_QUESTION:
                stage.escape();
                clickMenuButton(GetParam().under == Under::RESTART_QUESTION ? 1 : 3);
                ASSERT_TRUE(question()) << "no question";
                opened = question();
                return;
        }
    }

    // Closes what the row opened, as the player would, and nothing else:
    // the menu first (waiting out its fade, which takes the clicks meanwhile),
    // then the card or question under it.
    void closeThePanels() {
        if (game->modalObject == game->menu) {
            stage.escape();
            settle();
        }
        if (opened && game->modalObject == opened) {
            if (auto shown = std::dynamic_pointer_cast<Confirmation>(opened)) {
                clickOn(*shown->cancelButton);
            } else {
                clickOn(*opened);
            }
        }
    }

    // The card or question the row opened, under the menu or not.
    std::shared_ptr<platform::display::DisplayObject> opened;
    // The tour with these words for the turn of its first action, won in
    // that turn's phases with the row's panel open, which stays open.
    void winTheTourUnderThePanel(std::vector<velmora::gl::levels::TutorialMessage> words) {
        tour = stage.launch(TOUR);
        ASSERT_TRUE(tour);
        tour->forcedActions.clear();
        tour->tutorialMessages = {{1, std::move(words)}};
        game = tour;
        ASSERT_TRUE(card());
        clickOn(*card());
        settle();
        clickOn(*game->drawButton);
        stage.seconds(game->getEffectivePhasePeriod() * 1.5);
        ASSERT_NO_FATAL_FAILURE(openThePanel());
        const auto panel = game->modalObject;
        model().getEndCondition().setForceWin(true);
        stage.seconds(2);
        ASSERT_EQ(model().getPhase(), Phases::GAMEOVER);
        ASSERT_EQ(game->modalObject, panel);
    }

    LevelStage stage;
    std::shared_ptr<Game> game;
    std::shared_ptr<Level> tour;
};

TEST_P(EndUnderAPanel, ShowsTheEndCardOnceThePanelsAreClosedAndItsButtonsAct) {
    const Row& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    const int cardsBefore = stage.sounds->count("info_card_popup");

    // The player's action, then a panel within the turn's phases, on the
    // turn that ends the level.
    clickOn(*game->drawButton);
    ASSERT_EQ(model().getTurnNumber(), 1);
    stage.seconds(game->getEffectivePhasePeriod() * 1.5);
    ASSERT_EQ(model().getPhase(), Phases::HEAL);
    auto endTheLevel = [&] {
        if (row.result == Result::WON) {
            model().getEndCondition().setForceWin(true);
        } else {
            model().getEndCondition().setNumPatsToKill(0);
        }
    };
    if (row.inTheEndingFrame) {
        endTheLevel();
        // The next frame advances the phase, into the end.
        game->timeTillNextPhase = 1e-9;
    }
    ASSERT_NO_FATAL_FAILURE(openThePanel());
    const auto panel = game->modalObject;
    const int cardsOpened = stage.sounds->count("info_card_popup");
    if (row.inTheEndingFrame) {
        ASSERT_NE(model().getPhase(), Phases::GAMEOVER);
        stage.frames(1);
        ASSERT_EQ(model().getPhase(), Phases::GAMEOVER);
    } else {
        endTheLevel();
    }
    stage.seconds(2);
    ASSERT_EQ(model().getPhase(), Phases::GAMEOVER);
    const char* endSound = row.result == Result::WON ? "win_level" : "lose_level";
    EXPECT_EQ(stage.sounds->count(endSound), 1);
    // The panel keeps the input; the end card waits under it.
    EXPECT_EQ(game->modalObject, panel);
    EXPECT_EQ(stage.sounds->count("info_card_popup"), cardsOpened);
    const auto board = game->hospital;

    if (!row.seesTheEndCard()) {
        if (row.then == Then::CONFIRM) {
            ASSERT_TRUE(question());
            clickOn(*question()->confirmButton);
        } else {
            ASSERT_EQ(game->modalObject, game->menu);
            clickMenuButton(row.then == Then::MENU_RESTART ? 1 : 3);
        }
        stage.seconds(2);
        const bool leaves = row.under == Under::QUIT_QUESTION || row.then == Then::MENU_EXIT_LEVEL;
        if (leaves) {
            EXPECT_NE(stage.manager->currentScene, sceneName()) << "the level was not left";
            EXPECT_EQ(stage.sounds->count("info_card_popup"), cardsOpened) << "a card came up after leaving";
        } else {
            EXPECT_NE(game->hospital, board) << "the level was not built anew";
            EXPECT_EQ(model().getTurnNumber(), 0);
            // The new level's own start card, and no end card of the old.
            EXPECT_EQ(stage.sounds->count("info_card_popup"), cardsOpened + 1);
            ASSERT_TRUE(card());
            EXPECT_TRUE(card()->buttons.empty());
        }
        EXPECT_EQ(stage.sounds->count(endSound), 1);
        return;
    }

    ASSERT_NO_FATAL_FAILURE(closeThePanels());
    stage.frames(2);
    auto end = card();
    ASSERT_TRUE(end) << "no end card once the panels were closed";
    EXPECT_NE(end, panel);
    EXPECT_EQ(end->titleText->text(), "Lobby");
    // The figures of the end, not of the turn before it.
    const auto& e = model().getEndCondition();
    EXPECT_EQ(end->statsText->text(),
              "Cured: " + std::to_string(model().getCureCount()) + "/" + std::to_string(e.getNumPatsToCure()) +
                  "\nDeaths: " + std::to_string(model().getDeathCount()) + "/" + std::to_string(e.getNumPatsToKill()));
    std::vector<std::string> labels;
    for (const auto& button : end->buttons) labels.push_back(labelOf(*button));
    const std::vector<std::string> expected = row.mode == Mode::RANDOM ? std::vector<std::string>{"Back", "New Level"}
                                              : row.result == Result::WON
                                                  ? std::vector<std::string>{"Continue"}
                                                  : std::vector<std::string>{"Restart Level", "Skip Level"};
    ASSERT_EQ(labels, expected);
    EXPECT_EQ(stage.sounds->count("info_card_popup"), cardsOpened + 1);
    settle();
    EXPECT_EQ(card(), end) << "the end card did not stay";

    const auto& pressed = row.then == Then::CLOSE_AND_PRESS_FIRST ? end->buttons.front() : end->buttons.back();
    const std::string label = labelOf(*pressed);
    clickOn(*pressed);
    stage.seconds(2);
    static const std::set<std::string> leaving{"Back", "Continue", "Skip Level"};
    if (leaving.contains(label)) {
        EXPECT_NE(stage.manager->currentScene, sceneName()) << label << " did not leave the level";
        EXPECT_EQ(stage.sounds->count("info_card_popup"), cardsOpened + 1);
    } else {
        EXPECT_EQ(stage.manager->currentScene, sceneName());
        EXPECT_NE(game->hospital, board) << label << " did not build the level anew";
        EXPECT_EQ(model().getTurnNumber(), 0);
        EXPECT_FALSE(model().getEndCondition().gameOver());
        ASSERT_TRUE(card());
        EXPECT_TRUE(card()->buttons.empty()) << "the new level's start card carries end buttons";
        EXPECT_EQ(stage.sounds->count("info_card_popup"), cardsOpened + 2);
    }
    EXPECT_EQ(stage.sounds->count(endSound), 1);
    EXPECT_GE(cardsOpened, cardsBefore);
}

INSTANTIATE_TEST_SUITE_P(EndCard, EndUnderAPanel, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name(); });

// A tutorial's final words come before its end card, the panel or not.
class FinalWordsUnderAPanel : public EndUnderAPanel {};

TEST_P(FinalWordsUnderAPanel, ComeOnceThePanelsAreClosedAndTheLastOpensTheEndCard) {
    ASSERT_NO_FATAL_FAILURE(
        winTheTourUnderThePanel({level_test::message("Well done."), level_test::message("Goodbye.")}));
    const auto& level = tour;

    ASSERT_NO_FATAL_FAILURE(closeThePanels());
    settle();
    EXPECT_FALSE(game->modalObject) << "the end card came before the final words";
    for (const std::string text : {"Well done.", "Goodbye."}) {
        EXPECT_EQ(level->tutorialPopup->textField->text(), text);
        EXPECT_EQ(level->tutorialPopup->dismissText->text(), Level::CONTINUE_HINT);
        EXPECT_FALSE(game->modalObject);
        clickOn(*level->tutorialPopup);
        settle();
    }
    auto end = card();
    ASSERT_TRUE(end) << "no end card after the final words";
    ASSERT_EQ(end->buttons.size(), 1u);
    EXPECT_EQ(labelOf(*end->buttons[0]), "Continue");
    EXPECT_EQ(stage.sounds->count("win_level"), 1);
    clickOn(*end->buttons[0]);
    stage.seconds(2);
    EXPECT_NE(stage.manager->currentScene, SceneNames::LEVEL);
}

INSTANTIATE_TEST_SUITE_P(
    EndCard, FinalWordsUnderAPanel,
    testing::Values(Row{Mode::TUTORIAL, Result::WON, Under::PAUSE_MENU, Then::CLOSE_AND_PRESS_FIRST},
                    Row{Mode::TUTORIAL, Result::WON, Under::LOBBY_CARD, Then::CLOSE_AND_PRESS_FIRST},
                    Row{Mode::TUTORIAL, Result::WON, Under::RESTART_QUESTION, Then::CLOSE_AND_PRESS_FIRST}),
    [](const testing::TestParamInfo<Row>& info) { return info.param.name(); });

// The tutorial's message panel comes back on top when the level ends, so
// its final words can be read over a question of the pause menu; the end
// card they lead to waits for the answer.
class FinalWordsOverAQuestion : public EndUnderAPanel {};

TEST_P(FinalWordsOverAQuestion, LeadToTheEndCardOnceTheQuestionIsAnswered) {
    ASSERT_NO_FATAL_FAILURE(winTheTourUnderThePanel({level_test::message("Well done.")}));
    const auto& level = tour;
    const auto asked = question();
    ASSERT_TRUE(asked);
    ASSERT_EQ(level->tutorialPopup->textField->text(), "Well done.");
    ASSERT_EQ(level->getChildIndex(level->tutorialPopup.get()), level->numChildren() - 2)
        << "the message panel is not on top, under the hidden menu";

    clickOn(*level->tutorialPopup);
    settle();
    EXPECT_EQ(game->modalObject, asked) << "the question lost the input";
    clickOn(*asked->cancelButton);
    settle();
    auto end = card();
    ASSERT_TRUE(end) << "no end card once the question was answered";
    ASSERT_EQ(end->buttons.size(), 1u);
    EXPECT_EQ(labelOf(*end->buttons[0]), "Continue");
}

INSTANTIATE_TEST_SUITE_P(EndCard, FinalWordsOverAQuestion,
                         testing::Values(Row{Mode::TUTORIAL, Result::WON, Under::RESTART_QUESTION,
                                             Then::CLOSE_AND_PRESS_FIRST}),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name(); });

}  // namespace
