/*
 * Checks what an InfoCard shows for each kind of view: patient colour, health and prediction
 * sentences, ward values, booster kind and area, obstructions, the lobby's counts, and the scaled
 * phase strip. It also checks the card's size and its close callback, and that building cards
 * leaves the model's grid unchanged. The InfoCardTest fixture starts a game with its lobby card
 * closed, then builds each card directly with a callback that counts closes. EndButtonsTest drives
 * a game to GAMEOVER and reads the labels and x positions of the end card's buttons for random
 * mode, won and lost levels. A last test clicks a patient in a long queue and checks that the
 * opened card stays open.
 */
#include <gtest/gtest.h>

#include "gui/play/PlayTestSupport.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/rooms/Lobby.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/InfoCard.hpp"

using play_test::FixedGame;
using play_test::FixedLevelGame;
using play_test::PlayStage;
using velmora::gl::DiseaseType;
using velmora::gl::Patient;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::BoostShape;
using velmora::gl::rooms::BoostType;
using velmora::gl::rooms::Ward;
using velmora::gui::GuiPatient;
using velmora::gui::GuiRoom;
using velmora::gui::InfoCard;

namespace {

class InfoCardTest : public testing::Test {
protected:
    // Every test starts with the opening lobby card closed and its fly-out finished.
    InfoCardTest() {
        game = stage.start();
        std::static_pointer_cast<InfoCard>(game->modalObject)->eventClick(nullptr);
        stage.seconds(0.5);
    }

    std::shared_ptr<InfoCard> card(const std::shared_ptr<platform::display::DisplayObject>& view) {
        // Each call builds a new card on the given view; the callback only counts how often a card
        // closes.
        return std::make_shared<InfoCard>(game.get(), view, [this] { ++closed; });
    }
    std::shared_ptr<Patient> patient(DiseaseType type, int health = 5) {
        // The patient is tied to the running hospital model, with health 5 unless given.
        auto p = std::make_shared<Patient>(game->hospital->getObject().get(), type);
        p->setHealth(health);
        return p;
    }
    std::shared_ptr<GuiPatient> patientView(const std::shared_ptr<Patient>& p) {
        return std::make_shared<GuiPatient>(p, game->hospital.get());
    }
    std::string stats(const std::shared_ptr<platform::display::DisplayObject>& view) {
        return card(view)->statsText->text();
    }

    PlayStage stage;
    std::shared_ptr<FixedGame> game;
    int closed = 0;
};

TEST_F(InfoCardTest, PatientCardNamesTheColourAndHealth) {
    struct Case {
        DiseaseType type;
        const char* name;
    };
    // The table pins the label for each colour; BROWN is shown as "Orange".
    for (const Case& c : {Case{DiseaseType::RED, "Red"}, Case{DiseaseType::GREEN, "Green"},
                          Case{DiseaseType::BLUE, "Blue"}, Case{DiseaseType::YELLOW, "Yellow"},
                          Case{DiseaseType::PURPLE, "Purple"}, Case{DiseaseType::BROWN, "Orange"}}) {
        auto view = patientView(patient(c.type, 4));
        auto shown = card(view);
        EXPECT_EQ(shown->titleText->text(), "Monster");
        // Only the text up to and including the first blank line is compared, so any prediction
        // sentences after it are ignored. Health is shown out of 9.
        EXPECT_EQ(shown->statsText->text().substr(0, shown->statsText->text().find("\n\n") + 2),
                  std::string("Type: ") + c.name + "\nHealth: 4/9\n\n");
        EXPECT_EQ(shown->textField->text(), view->getFlavourText());
    }
}

TEST_F(InfoCardTest, MovingIntoTheHospitalIsTheOnlySentence) {
    auto p = patient(DiseaseType::RED, 1);
    p->setPredictedMove(true);
    p->setPredictedWait(true);
    p->setWillFeed(true);
    // Move, wait and feed are all set, yet only the move sentence appears. Each sentence ends with
    // a space, trailing one included.
    EXPECT_EQ(stats(patientView(p)), "Type: Red\nHealth: 1/9\n\nThis monster will move into the hospital. ");
}

TEST_F(InfoCardTest, PredictionSentencesFollowInOrder) {
    auto p = patient(DiseaseType::GREEN, 1);
    p->setPredictedWait(true);
    p->setWillFeed(true);
    p->setFollowedBy(DiseaseType::PURPLE);
    auto view = patientView(p);
    // With willBeSaved false, the drain and death sentences follow the two others. With it true,
    // both are replaced by the single paramedic sentence.
    view->willBeSaved = false;
    EXPECT_EQ(stats(view),
              "Type: Green\nHealth: 1/9\n\nThis monster will allow others past him. "
              "This monster will gain health from another. This monster will be drained of health. "
              "This monster will die. ");
    view->willBeSaved = true;
    EXPECT_EQ(stats(view),
              "Type: Green\nHealth: 1/9\n\nThis monster will allow others past him. "
              "This monster will gain health from another. "
              "Paramedics will prevent this monster from dying. ");
}

TEST_F(InfoCardTest, AWardCardShowsItsValuesAndCopiesOfItsPatients) {
    std::shared_ptr<GuiRoom> wardView;
    for (const auto& view : game->hospital->getRooms())
        if (std::dynamic_pointer_cast<Ward>(view->getObject())) wardView = view;
    ASSERT_TRUE(wardView);
    auto ward = std::static_pointer_cast<Ward>(wardView->getObject());
    auto shown = card(wardView);
    EXPECT_EQ(shown->titleText->text(), "Ward");
    EXPECT_EQ(shown->statsText->text(), "Cure rate: " + std::to_string(ward->getEffectiveCureRate()) +
                                            "\nCapacity: " + std::to_string(ward->getEffectiveCapacity()) +
                                            "/3\nVacancies: " + std::to_string(ward->getVacancies()));
    // The card shows a copy: neither the view nor its model is the board's own, so the card cannot
    // change the ward.
    EXPECT_NE(shown->object, wardView);
    EXPECT_NE(std::static_pointer_cast<GuiRoom>(shown->object)->getObject(), ward);
}

TEST_F(InfoCardTest, BoosterCardsNameTheirKindAndAreaOnlyWhereTheyHaveOne) {
    struct Case {
        BoostType type;
        std::optional<BoostShape> shape;
        const char* title;
        const char* stats;
    };
    for (const Case& c : {
             // Shaped boosters add an Area line; shapeless kinds have none. SUPERCURE is titled
             // "Diagnostics Booster".
             Case{BoostType::CAPACITY, BoostShape::ROW, "Capacity Booster", "Type: capacity\nArea: row"},
             Case{BoostType::CURERATE, BoostShape::ROWANDCOL, "Cure Rate Booster",
                  "Type: cure rate\nArea: row & column"},
             Case{BoostType::SUPERCURE, BoostShape::DIAGONALS, "Diagnostics Booster",
                  "Type: diagnostics\nArea: diagonals"},
             Case{BoostType::DEATHCAP, std::nullopt, "Chapel", "Type: chapel"},
             Case{BoostType::WAITING, std::nullopt, "Waiting Room", "Type: waiting"},
             Case{BoostType::STABILISEQUEUE, std::nullopt, "Paramedic Room", "Type: paramedic"},
         }) {
        auto view = std::make_shared<GuiRoom>(std::make_shared<Booster>(c.type, c.shape), game->hospital.get());
        auto shown = card(view);
        EXPECT_EQ(shown->titleText->text(), c.title);
        EXPECT_EQ(shown->statsText->text(), c.stats);
    }
}

TEST_F(InfoCardTest, AnObstructionCannotBeBuiltOn) {
    auto view = std::make_shared<GuiRoom>(std::make_shared<velmora::gl::Room>(true), game->hospital.get(), 0);
    auto shown = card(view);
    EXPECT_EQ(shown->titleText->text(), "Obstruction");
    EXPECT_EQ(shown->statsText->text(), "You can't build here");
}

TEST_F(InfoCardTest, TheLobbyCardCountsAndPredicts) {
    auto lobby = game->hospital->getGuiLobby();
    auto shown = card(lobby);
    const auto& model = *game->hospital->getObject();
    const int c = model.getPredictedCured();
    const int d = model.getPatientQueue().getPredictedDeaths();
    std::string expected = "Cured: 0/" + std::to_string(model.getEndCondition().getNumPatsToCure()) + "\nDeaths: 0/10";
    // The newline comes only when prediction lines follow, and those vary with the queue, so only
    // the prefix is compared unless there are none. Deaths are shown out of 10.
    if (c > 0 || d > 0) expected += "\n";
    EXPECT_EQ(shown->titleText->text(), "Lobby");
    EXPECT_EQ(shown->statsText->text().substr(0, expected.size()), expected);
    if (c == 0 && d == 0) {
        EXPECT_EQ(shown->statsText->text(), expected);
    }
    EXPECT_EQ(shown->textField->text(), "A fixed level for tests.");
    // A running game's lobby card has no buttons; only finished games add them.
    EXPECT_TRUE(shown->buttons.empty());
}

TEST_F(InfoCardTest, SizesFollowTheTitleTheImageAndTheTexts) {
    auto view = std::make_shared<GuiRoom>(std::make_shared<velmora::gl::Room>(true), game->hospital.get(), 0);
    auto shown = card(view);
    // The width is fixed at 750. The height is the title plus 278.75 plus the description, so with
    // a 40-high title and no description it is 318.75.
    EXPECT_DOUBLE_EQ(shown->getWidth(), 750);
    EXPECT_GE(shown->getHeight(), shown->titleText->height() + 278.75 - 1e-9);
    // Without a description the height is exactly title + 278.75.
    shown->textField->setText("");
    EXPECT_DOUBLE_EQ(shown->getHeight(), shown->titleText->height() + 278.75);
}

TEST_F(InfoCardTest, ThePhaseCardScalesTheStripIntoTheBox) {
    auto shown = card(game->phases);
    EXPECT_EQ(shown->titleText->text(), "Phase Description");
    EXPECT_EQ(shown->statsText->text(), "");
    const auto b = shown->object->getRect(shown.get());
    // The strip is scaled so its larger side is 218.75 and centred at x 9.375 in the card's space.
    EXPECT_NEAR(std::max(b.width, b.height), 218.75, 1e-6);
    EXPECT_NEAR(b.x + b.width / 2, 9.375, 1e-6);
}

TEST_F(InfoCardTest, AClickClosesTheCardOnceThroughTheCallback) {
    auto shown = card(game->phases);
    // A click runs the callback once and drops the card's displayed object.
    shown->eventClick(nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(shown->object);
}

TEST_F(InfoCardTest, ACardChangesNothingInTheModel) {
    // The grid text is the model snapshot; cards for every room with a model, the strip and every
    // queued patient must leave it unchanged.
    const auto before = game->hospital->getObject()->getGridText();
    for (const auto& view : game->hospital->getRooms())
        if (view->getObject()) card(view);
    card(game->phases);
    for (const auto& child : game->hospital->getGuiPatientQueue()->children())
        if (auto pv = std::dynamic_pointer_cast<GuiPatient>(child)) card(pv);
    EXPECT_EQ(game->hospital->getObject()->getGridText(), before);
}

// The end-of-level buttons: random mode, a won level, a lost tutorial and a
// lost level that cannot be skipped.
class EndButtonsTest : public testing::Test {
protected:
    template <typename T>
    std::shared_ptr<T> finished(bool won, std::function<void(T&)> before = nullptr) {
        auto g = stage.start<T>(before);
        std::static_pointer_cast<InfoCard>(g->modalObject)->eventClick(nullptr);
        auto& model = *g->hospital->getObject();
        EXPECT_TRUE(model.passAction());
        // Decided at the next phase, where the model looks at its end condition.
        if (won)
            model.getEndCondition().setNumPatsToCure(0);
        else
            model.getEndCondition().setNumPatsToKill(0);
        stage.seconds(2);
        EXPECT_EQ(model.getPhase(), velmora::gl::Phases::GAMEOVER);
        return g;
    }
    // Each button's label is its child 1, read as a TextField, with an empty label when that child
    // is not one. No open card gives an empty list.
    std::vector<std::pair<std::string, double>> buttons(const velmora::gui::scenes::Game& g) {
        std::vector<std::pair<std::string, double>> out;
        auto card = std::dynamic_pointer_cast<InfoCard>(g.modalObject);
        if (!card) return out;
        for (const auto& b : card->buttons) {
            auto label = std::dynamic_pointer_cast<platform::display::TextField>(b->getChildAt(1));
            out.emplace_back(label ? label->text() : "", b->x());
        }
        return out;
    }
    PlayStage stage;
};

TEST_F(EndButtonsTest, RandomModeOffersBackAndNewLevel) {
    auto g = finished<FixedGame>(false);
    using B = std::pair<std::string, double>;
    // Two buttons stand at ±105; a single button is centred at 0.
    EXPECT_EQ(buttons(*g), (std::vector<B>{{"Back", -105}, {"New Level", 105}}));
    auto card = std::dynamic_pointer_cast<InfoCard>(g->modalObject);
    ASSERT_TRUE(card);
    platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
    // "New Level" restarts: restarts becomes 1 and the new model is at turn 0.
    card->buttons[1]->dispatchEvent(click);
    EXPECT_EQ(g->restarts, 1);
    EXPECT_EQ(g->hospital->getObject()->getTurnNumber(), 0);
}

TEST_F(EndButtonsTest, AWonLevelOffersContinue) {
    auto g = finished<FixedLevelGame>(true);
    using B = std::pair<std::string, double>;
    EXPECT_EQ(buttons(*g), (std::vector<B>{{"Continue", 0}}));
}

TEST_F(EndButtonsTest, ALostTutorialOffersRestartAndSkip) {
    auto g = finished<FixedLevelGame>(false);
    using B = std::pair<std::string, double>;
    EXPECT_EQ(buttons(*g), (std::vector<B>{{"Restart Level", -105}, {"Skip Level", 105}}));
    auto card = std::dynamic_pointer_cast<InfoCard>(g->modalObject);
    ASSERT_TRUE(card);
    platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
    // "Skip Level" counts a skip and leaves the game scene.
    card->buttons[1]->dispatchEvent(click);
    EXPECT_EQ(g->skips, 1);
    EXPECT_NE(stage.manager->currentScene, velmora::gui::SceneNames::GAME);
}

// No turn follows the end, so the card foretells none: only the counts.
TEST_F(EndButtonsTest, TheLobbyCardOfAFinishedGameForetellsNothing) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // Blue monsters and no blue ward: none of them can move in.
        auto g = finished<FixedLevelGame>(won, [](FixedLevelGame& level) {
            level.customLevel = [](velmora::gui::scenes::Game& game) {
                game.hospital->getObject()->getPatientQueue().setGenerator(
                    velmora::gl::PatientGenerator::create(std::map<DiseaseType, double>{{DiseaseType::BLUE, 1}}, 3));
            };
        });
        auto& model = *g->hospital->getObject();
        auto& queue = model.getPatientQueue();
        ASSERT_FALSE(queue.getPatients().empty());
        // At death's door: the model still foresees their deaths.
        for (const auto& patient : queue.getPatients()) patient->setHealth(1);
        queue.updatePatientPredictions();
        ASSERT_GT(queue.getPredictedDeaths(), 0);
        auto card = std::make_shared<InfoCard>(g.get(), g->hospital->getGuiLobby(), [] {});
        const auto& end = model.getEndCondition();
        EXPECT_EQ(card->statsText->text(), "Cured: " + std::to_string(model.getCureCount()) + "/" +
                                               std::to_string(end.getNumPatsToCure()) +
                                               "\nDeaths: " + std::to_string(model.getDeathCount()) + "/" +
                                               std::to_string(end.getNumPatsToKill()));
        EXPECT_FALSE(card->buttons.empty());
    }
}

TEST_F(EndButtonsTest, ALostLevelThatCannotBeSkippedOffersRestartOnly) {
    // Turning skipping off drops "Skip Level", and "Restart Level" moves to the centre.
    auto g = finished<FixedLevelGame>(false, [](FixedLevelGame& level) { level.skippable = false; });
    using B = std::pair<std::string, double>;
    EXPECT_EQ(buttons(*g), (std::vector<B>{{"Restart Level", 0}}));
}

}  // namespace

namespace {

TEST(LongQueueCardTest, AClickInTheSqueezedPartOfTheQueueOpensThatPatientsCardAndItStays) {
    PlayStage stage;
    auto game = stage.start<FixedGame>([](FixedGame& g) {
        g.customLevel = [](FixedGame& level) {
            auto& model = *level.hospital->getObject();
            auto hand = level.tableau->getObject();
            hand->setGenerator(velmora::gl::TableauGenerator::create());
            hand->init(velmora::gl::Tableau::DEFAULT_SIZE);
            model.getPatientQueue().setGenerator(velmora::gl::PatientGenerator::create(
                std::map<DiseaseType, double>{{DiseaseType::RED, 1}, {DiseaseType::BLUE, 1}}, 14));
            // A death limit of 100 keeps the game running through both turns however many patients
            // die.
            model.getEndCondition().setNumPatsToKill(100);
        };
    });
    std::static_pointer_cast<InfoCard>(game->modalObject)->eventClick(nullptr);
    // Each pass is followed by four seconds so every phase animation of that turn runs out and the
    // queue grows.
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(game->hospital->getObject()->passAction());
        stage.seconds(4);
    }
    auto queue = game->hospital->getGuiPatientQueue();
    ASSERT_GT(queue->numChildren(), 12);
    // Near the back, where the column is squeezed.
    auto target = std::dynamic_pointer_cast<GuiPatient>(queue->getChildAt(1));
    ASSERT_TRUE(target);
    // The click point is the patient's origin in scene coordinates, built by adding the board,
    // queue and patient offsets.
    const double x = game->hospital->x() + queue->x() + target->x();
    const double y = game->hospital->y() + queue->y() + target->y();
    stage.click(x, y);
    auto card = std::dynamic_pointer_cast<InfoCard>(game->modalObject);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleText->text(), "Monster");
    // Half a second later the same card is still the panel and still a child, so the click that
    // opened it did not also close it.
    stage.seconds(0.5);
    EXPECT_EQ(game->modalObject, card);
    EXPECT_EQ(card->parent(), game.get());
}

}  // namespace
