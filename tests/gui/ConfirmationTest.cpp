/*
 * Tests the confirmation panel: its size and layout from the message text, its button labels and
 * look, and how clicks are split between its two buttons and the scene beneath. Most tests build a
 * Confirmation through confirmationOn in a WidgetStage, and read that stage's sceneClicks as the
 * count of clicks that reached the scene. The last test instead drives the whole program through
 * the scene manager with a headless driver. The callbacks only bump counters in Answers, so each
 * check reads how many times each answer ran.
 */
#include <gtest/gtest.h>

#include "gui/GameTestSupport.hpp"
#include "gui/WidgetTestSupport.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/Scene.hpp"
#include "velmora/gui/SceneManager.hpp"

using platform::display::TextField;
using velmora::gui::Button;
using velmora::gui::Confirmation;

namespace {

// Reads the text of a button's second child, which these tests treat as its label. It gives an
// empty string when that child is not a TextField, so a wrong layout fails the comparison instead
// of crashing.
std::string labelOf(const Button& button) {
    auto label = std::dynamic_pointer_cast<TextField>(button.getChildAt(1));
    return label ? label->text() : "";
}

// Counts how often each callback of a confirmation has run.
struct Answers {
    int confirmed = 0;
    int cancelled = 0;
};

std::shared_ptr<Confirmation> confirmationOn(game_test::WidgetStage& stage, const std::string& text, Answers& answers) {
    // Both callbacks capture answers by reference, so it must outlive every click the test makes.
    auto confirmation = std::make_shared<Confirmation>(
        text, [&] { ++answers.confirmed; }, [&] { ++answers.cancelled; });
    // No draw call follows: the checks expect the layout and background to exist once the panel is
    // made and added.
    stage.scene->addChild(confirmation);
    return confirmation;
}

}  // namespace

TEST(ConfirmationTest, NarrowMessageGivesTheMinimumPanelWithButtonsCentredUnderIt) {
    game_test::WidgetStage stage;
    Answers answers;
    auto c = confirmationOn(stage, "Sure?", answers);
    const auto& message = *c->textField;
    // Under 280 the panel keeps its minimum width: 280 plus 50 of side margins gives 330.
    ASSERT_LT(message.width(), 280);
    EXPECT_DOUBLE_EQ(c->getWidth(), 330);
    // 120 is 25 above the message, 10 down to the buttons, 60 of button and 25 below.
    EXPECT_DOUBLE_EQ(c->getHeight(), message.height() + 120);
    EXPECT_DOUBLE_EQ(message.x(), -message.width() / 2);
    EXPECT_DOUBLE_EQ(message.y(), 25 - c->getHeight() / 2);

    // Button centres sit 10 under the message plus half of a 60 high button.
    const double buttonY = message.y() + message.height() + 10 + 30;
    // At -75 and 75 the 130 wide buttons span -140..-10 and 10..140, which leaves a 20 gap around
    // x 0.
    EXPECT_DOUBLE_EQ(c->confirmButton->x(), -75);
    EXPECT_DOUBLE_EQ(c->cancelButton->x(), 75);
    EXPECT_DOUBLE_EQ(c->confirmButton->y(), buttonY);
    EXPECT_DOUBLE_EQ(c->cancelButton->y(), buttonY);
    // 25 of margin under the buttons.
    EXPECT_DOUBLE_EQ(c->getHeight() / 2 - (buttonY + 30), 25);

    // Drawn already, without a hint.
    EXPECT_EQ(c->dismissText->text(), "");
    platform::geom::Rectangle bg;
    ASSERT_TRUE(c->graphics().bounds(false, bg));
    EXPECT_DOUBLE_EQ(bg.width, 330);
    EXPECT_DOUBLE_EQ(bg.height, c->getHeight());
}

TEST(ConfirmationTest, WideMessageSetsTheWidth) {
    game_test::WidgetStage stage;
    Answers answers;
    auto c = confirmationOn(stage, "Do you really want to reset all of your progress on every island?", answers);
    ASSERT_GT(c->textField->width(), 280);
    // Past 280 the width follows the text: text width plus 50.
    EXPECT_DOUBLE_EQ(c->getWidth(), c->textField->width() + 50);
    EXPECT_DOUBLE_EQ(c->confirmButton->x(), -75);
    EXPECT_DOUBLE_EQ(c->cancelButton->x(), 75);
}

TEST(ConfirmationTest, LabelsAreTheCallersOrConfirmAndCancel) {
    Confirmation plain(
        "Replace the room?", [] {}, [] {});
    EXPECT_EQ(labelOf(*plain.confirmButton), "Confirm");
    EXPECT_EQ(labelOf(*plain.cancelButton), "Cancel");
    Confirmation reset(
        "Reset progress?", [] {}, [] {}, "Reset", "Keep");
    EXPECT_EQ(labelOf(*reset.confirmButton), "Reset");
    EXPECT_EQ(labelOf(*reset.cancelButton), "Keep");
    Confirmation quit(
        "Leave?", [] {}, [] {}, "Quit", std::nullopt);
    // std::nullopt for the cancel label falls back to Cancel, just as leaving the argument out
    // does.
    EXPECT_EQ(labelOf(*quit.cancelButton), "Cancel");

    // Buttons 130 x 60, inverted (white label), label at 1.5.
    EXPECT_DOUBLE_EQ(plain.confirmButton->getChildAt(0)->width(), 130);
    EXPECT_DOUBLE_EQ(plain.confirmButton->getChildAt(0)->height(), 60);
    auto label = std::dynamic_pointer_cast<TextField>(plain.confirmButton->getChildAt(1));
    EXPECT_EQ(label->format().color, 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(label->scaleX(), 1.5);
}

TEST(ConfirmationTest, ButtonsAnswerAndThePanelLetsClicksThrough) {
    game_test::WidgetStage stage;
    Answers answers;
    auto c = confirmationOn(stage, "Restart the level?", answers);
    const double buttonY = c->confirmButton->y();

    // Hits the middle of the confirm button: it must answer once and keep the click from the
    // scene.
    stage.click(-75, buttonY);
    EXPECT_EQ(answers.confirmed, 1);
    EXPECT_EQ(answers.cancelled, 0);
    EXPECT_EQ(stage.sceneClicks, 0);

    stage.click(75, buttonY);
    EXPECT_EQ(answers.cancelled, 1);
    EXPECT_EQ(stage.sceneClicks, 0);

    // On the panel itself, on the message and between the buttons: as if
    // the panel were not there.
    stage.click(-c->getWidth() / 2 + 5, 0);
    stage.click(0, c->textField->y() + c->textField->height() / 2);
    // x 0 lies in the 20 gap between the buttons, so this click counts as one on the panel and
    // passes to the scene.
    stage.click(0, buttonY);
    EXPECT_EQ(stage.sceneClicks, 3);
    EXPECT_EQ(answers.confirmed, 1);
    EXPECT_EQ(answers.cancelled, 1);

    // A click the scene hands on does nothing either.
    platform::events::MouseEvent event(platform::events::MouseEvent::CLICK);
    // Calling the handler directly, with an event or with null, must neither answer nor stop the
    // event.
    c->eventClick(&event);
    c->eventClick(nullptr);
    EXPECT_FALSE(event.isPropagationStopped());
    EXPECT_EQ(answers.confirmed + answers.cancelled, 2);
}

TEST(ConfirmationTest, EmptyMessageStillShowsItsButtons) {
    game_test::WidgetStage stage;
    Answers answers;
    auto c = confirmationOn(stage, "", answers);
    // With no message neither the background nor the text is drawn, yet the buttons stay.
    EXPECT_TRUE(c->graphics().empty());
    EXPECT_FALSE(c->textField->visible());
    EXPECT_TRUE(c->confirmButton->visible());
    EXPECT_TRUE(c->cancelButton->visible());
    // The buttons are drawn (dark face) and still answer.
    const double buttonY = c->confirmButton->y();
    // x -125 is inside the confirm button, 50 left of its centre; any colour but the white stage
    // shows that its face was drawn.
    EXPECT_NE(stage.pixel(-75 - 50, buttonY), 0xFFFFFFu);
    stage.click(75, buttonY);
    EXPECT_EQ(answers.cancelled, 1);
    EXPECT_EQ(stage.sceneClicks, 0);
}

namespace {

// Counts the clicks that the manager hands to the current scene.
class ClickCountingScene : public velmora::gui::Scene {
public:
    using Scene::Scene;
    void eventClick(platform::events::MouseEvent&) override { ++clicks; }
    int clicks = 0;
};

}  // namespace

// The whole road: the scene manager hands the scene only what the panels let
// through.
TEST(ConfirmationTest, SceneSeesPanelClicksButNotButtonOrPopupClicks) {
    // Clean run state on the default 1200 x 900 headless stage, which is reset again when run goes
    // out of scope.
    game_test::FreshRun run;
    velmora::VelmoraMain::main(std::make_shared<game_test::RecordingSoundOutput>());
    auto& manager = *velmora::VelmoraMain::instance->manager;
    auto scene = std::make_shared<ClickCountingScene>(&manager);
    manager.addScene(velmora::gui::SceneNames::GAME, scene);
    manager.setCurrentScene(velmora::gui::SceneNames::GAME);
    // One second of frames lets the scene change take effect before the first click.
    run.seconds(1);
    ASSERT_EQ(manager.getCurrentScene(), scene);

    Answers answers;
    auto confirmation = std::make_shared<Confirmation>(
        "Replace this room?", [&] { ++answers.confirmed; }, [&] { ++answers.cancelled; });
    confirmation->setX(-200);
    scene->addChild(confirmation);
    // The popup is drawn explicitly and placed at x 250, clear of the confirmation at -200.
    auto popup = std::make_shared<velmora::gui::Popup>("Random mode is locked", [] {});
    popup->setX(250);
    popup->draw();
    scene->addChild(popup);

    // The design area fills the 1200 x 900 stage.
    auto clickAt = [&](double x, double y) { run.driver->click(x + 600, y + 450); };
    // Design to stage adds half the stage size, 600 and 450. This click lands 5 inside the panel's
    // left edge.
    clickAt(-200 - confirmation->getWidth() / 2 + 5, 0);
    EXPECT_EQ(scene->clicks, 1);
    clickAt(-200 + 75, confirmation->cancelButton->y());
    EXPECT_EQ(answers.cancelled, 1);
    EXPECT_EQ(scene->clicks, 1);
    // On the popup, which takes the click, so the scene's count stays at 1.
    clickAt(250, 0);
    EXPECT_EQ(scene->clicks, 1);
    // y 400 is open scene, away from both panels.
    clickAt(0, 400);
    EXPECT_EQ(scene->clicks, 2);
}
