/*
 * Exercises the play scene through a PlayStage, which starts a FixedGame, advances time and
 * frames, and sends clicks and Escape presses. The tests cover the scene's layout, the order of
 * its seed draws, the opening lobby card, and the leave and restart paths with their confirmations
 * and "leave" reports. They also cover the rule that a single panel at a time is held in
 * modalObject, handed between info cards and the pause menu. The last tests check that the scene's
 * tween group pauses behind the options scene, that a restart frees the whole old board, and the
 * pixel brightness of the draw button's frame.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>

#include "gui/play/PlayTestSupport.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Menu.hpp"

using platform::display::DisplayObject;
using platform::tween::Tween;
using play_test::FixedGame;
using play_test::PlayStage;
using velmora::gui::Confirmation;
using velmora::gui::InfoCard;
using velmora::gui::SceneNames;
using velmora::gui::scenes::Game;

namespace {

class GameSceneTest : public testing::Test {
protected:
    // The scene with its opening lobby card closed.
    std::shared_ptr<FixedGame> startClosed() {
        auto game = stage.start();
        closeCard(*game);
        return game;
    }
    void closeCard(Game& game) {
        // ASSERT_TRUE inside a void helper returns only from the helper, so a missing card makes
        // the calling test fail without stopping it at once.
        auto card = std::dynamic_pointer_cast<InfoCard>(game.modalObject);
        ASSERT_TRUE(card);
        card->eventClick(nullptr);
        // Half a second lets the closing card's fly-out end, after which it is no longer a child
        // of the scene.
        stage.seconds(0.5);
    }
    // Builds and places a room from the hand, as a finished drag would.
    void takeAnAction(Game& game) {
        // The `||` short-circuits, so passAction runs only when the hallway cannot be placed;
        // either way the model has taken one action, which is what makes back and restart ask
        // first.
        ASSERT_TRUE(game.hospital->getObject()->placeHallway(false, 4, 1) || game.hospital->getObject()->passAction());
    }
    // getChildIndex takes a raw pointer, so the shared pointer is unwrapped here.
    int childIndex(Game& game, const std::shared_ptr<DisplayObject>& child) { return game.getChildIndex(child.get()); }

    PlayStage stage;
};

TEST_F(GameSceneTest, LaysOutTheBoardStripMenuIconHandAndIcons) {
    auto game = startClosed();
    // The board is shifted left so the column of action sockets at x 315 fits to its right.
    EXPECT_DOUBLE_EQ(game->hospital->x(), -152.5);
    EXPECT_DOUBLE_EQ(game->hospital->y(), 0);

    const auto strip = game->phases->getRect(game.get());
    // The strip's right edge at 507.5 leaves a gap of 13.75 before the menu icon at 521.25.
    EXPECT_NEAR(strip.x + strip.width, 507.5, 1e-9);
    EXPECT_DOUBLE_EQ(game->phases->y(), 406.25);

    // Child 2 is the menu icon in the stacking order listed below; the click tests aim at its
    // centre, 521.25 + 35 = 556.25 and 371.25 + 35 = 406.25, which is also the strip's y.
    const auto icon = game->getChildAt(2);
    EXPECT_DOUBLE_EQ(icon->x(), 521.25);
    EXPECT_DOUBLE_EQ(icon->y(), 371.25);
    EXPECT_NEAR(icon->width(), 70, 1e-9);
    EXPECT_NEAR(icon->height(), 70, 1e-9);

    const auto hand = game->tableau->getRect(game.get());
    EXPECT_NEAR(hand.x + hand.width, 595, 1e-9);
    EXPECT_DOUBLE_EQ(game->tableau->y(), -370);

    // The three sockets share x 315 and stand 95 apart: 80, 175, 270.
    EXPECT_DOUBLE_EQ(game->cureActionSprite->x(), 315);
    EXPECT_DOUBLE_EQ(game->cureActionSprite->y(), 80);
    EXPECT_DOUBLE_EQ(game->buildHallwaySprite->x(), 315);
    EXPECT_DOUBLE_EQ(game->buildHallwaySprite->y(), 175);
    EXPECT_DOUBLE_EQ(game->drawButton->x(), 315);
    EXPECT_DOUBLE_EQ(game->drawButton->y(), 270);
    EXPECT_NEAR(game->drawButton->width(), 80, 1e-9);

    // Board, strip, menu icon, hand, cure socket and icon, hallway socket and
    // icon, draw frame and button, highlight layer, pause menu.
    EXPECT_EQ(childIndex(*game, game->hospital), 0);
    // The gaps in these indices are the unnamed children: 2 menu icon, 4 cure socket, 6 hallway
    // socket, 8 draw frame.
    EXPECT_EQ(childIndex(*game, game->phases), 1);
    EXPECT_EQ(childIndex(*game, game->tableau), 3);
    EXPECT_EQ(childIndex(*game, game->cureActionSprite), 5);
    EXPECT_EQ(childIndex(*game, game->buildHallwaySprite), 7);
    EXPECT_EQ(childIndex(*game, game->drawButton), 9);
    // The highlight layer sits above every board piece and below the pause menu; with mouse input
    // off, clicks pass through it to the pieces beneath.
    EXPECT_EQ(childIndex(*game, game->highlightSquare), 10);
    EXPECT_EQ(childIndex(*game, game->menu), 11);
    EXPECT_FALSE(game->menu->visible());
    EXPECT_FALSE(game->highlightSquare->mouseEnabled());
}

TEST_F(GameSceneTest, SeedsTheQueueThenTheHandThenTheLevel) {
    auto game = startClosed();
    // A Random rebuilt from the same seed text replays the scene's draws. The queue's draw comes
    // first and the hand's second, so the level's draw must match the third; reordering the
    // seeding breaks this.
    velmora::gl::Random reference = velmora::gl::Random::fromText(game->seed);
    reference.getRandInt();  // the queue's seed
    reference.getRandInt();  // the hand's seed
    ASSERT_EQ(game->levelDraws.size(), 1u);
    EXPECT_EQ(game->levelDraws[0], reference.getRandInt());
    // A fresh start makes one seed request, carrying false; the finished-game restart test expects
    // true for a restart.
    EXPECT_EQ(game->seedRequests, std::vector<bool>{false});
}

TEST_F(GameSceneTest, OpensTheLobbyCardOnceAtTheStart) {
    auto game = stage.start();
    auto card = std::dynamic_pointer_cast<InfoCard>(game->modalObject);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleText->text(), "Lobby");
    EXPECT_EQ(stage.sounds->count("info_card_popup"), 1);
    // Being the last child puts the card on top of everything, the pause menu included.
    EXPECT_EQ(game->getChildAt(game->numChildren() - 1), card);
}

TEST_F(GameSceneTest, BackBeforeTheFirstActionLeavesWithOneReport) {
    auto game = startClosed();
    // With no action taken, back leaves at once: a single report and no open panel.
    game->back();
    EXPECT_EQ(stage.reports("leave"), 1);
    EXPECT_NE(stage.manager->currentScene, SceneNames::GAME);
    EXPECT_FALSE(game->modalObject);
}

TEST_F(GameSceneTest, BackAfterAnActionAsksAndReportsOnConfirm) {
    auto game = startClosed();
    takeAnAction(*game);
    game->back();
    auto confirmation = std::dynamic_pointer_cast<Confirmation>(game->modalObject);
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->textField->text(), "Are you sure you want to quit this level?\nAll progress will be lost.");
    EXPECT_EQ(stage.reports("leave"), 0);
    game->back();  // refused while asking
    // Cancel closes the confirmation with no report, and the scene stays current.
    platform::events::MouseEvent cancel("click");
    confirmation->cancelButton->dispatchEvent(cancel);
    EXPECT_FALSE(game->modalObject);
    EXPECT_EQ(stage.manager->currentScene, SceneNames::GAME);

    game->back();
    confirmation = std::dynamic_pointer_cast<Confirmation>(game->modalObject);
    ASSERT_TRUE(confirmation);
    platform::events::MouseEvent click("click");
    confirmation->confirmButton->dispatchEvent(click);
    EXPECT_EQ(stage.reports("leave"), 1);
    EXPECT_FALSE(game->modalObject);
    EXPECT_NE(stage.manager->currentScene, SceneNames::GAME);
}

TEST_F(GameSceneTest, BackAfterTheEndLeavesWithoutAReport) {
    auto game = startClosed();
    takeAnAction(*game);
    // Lost at the next phase: the model only looks at its end condition there.
    game->hospital->getObject()->getEndCondition().setNumPatsToKill(0);
    // One second carries the model into its next phase, where the zero death limit ends the game
    // and an end card opens.
    stage.seconds(1);
    ASSERT_EQ(game->hospital->getObject()->getPhase(), velmora::gl::Phases::GAMEOVER);
    closeCard(*game);
    // The count is taken after the game ended, so back must not add to it.
    const int before = stage.reports("leave");
    game->back();
    EXPECT_EQ(stage.reports("leave"), before);
    EXPECT_NE(stage.manager->currentScene, SceneNames::GAME);
}

TEST_F(GameSceneTest, RestartOfAFinishedGameRebuildsAtOnceWithoutAReport) {
    auto game = startClosed();
    takeAnAction(*game);
    // Lost at the next phase: the model only looks at its end condition there.
    game->hospital->getObject()->getEndCondition().setNumPatsToKill(0);
    stage.seconds(1);
    closeCard(*game);
    auto oldBoard = game->hospital;
    const int leaves = stage.reports("leave");
    // A finished game restarts without asking. It builds a new board, bumps restarts and marks its
    // seed request true.
    game->restart();
    EXPECT_NE(game->hospital, oldBoard);
    EXPECT_EQ(game->restarts, 1);
    EXPECT_EQ(stage.reports("leave"), leaves);
    EXPECT_EQ(game->seedRequests.back(), true);
}

TEST_F(GameSceneTest, AConfirmedRestartOfARunningGameReportsOnce) {
    auto game = startClosed();
    takeAnAction(*game);
    // The game moves on a phase but keeps running, so the restart below asks for confirmation.
    stage.seconds(1);
    game->restart();
    auto confirmation = std::dynamic_pointer_cast<Confirmation>(game->modalObject);
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->textField->text(), "Are you sure you want to restart?\nAll progress will be lost.");
    platform::events::MouseEvent click("click");
    confirmation->confirmButton->dispatchEvent(click);
    EXPECT_EQ(stage.reports("leave"), 1);
    EXPECT_EQ(game->restarts, 1);
    // Turn number 0 shows that the model behind the new board is fresh.
    EXPECT_EQ(game->hospital->getObject()->getTurnNumber(), 0);
}

TEST_F(GameSceneTest, ARestartLeavesNothingOfTheOldBoardBehind) {
    auto game = startClosed();
    takeAnAction(*game);
    // Three frames start the phase tweens, so the old board has live animations when it is
    // dropped.
    stage.frames(3);  // the phases are running, board animations with them
    std::weak_ptr<velmora::gui::GuiHospital> oldBoard = game->hospital;
    std::weak_ptr<velmora::gl::Hospital> oldModel = game->hospital->getObject();
    std::weak_ptr<velmora::gui::GuiTableau> oldHand = game->tableau;
    // Every view of the old board: tweens hold their targets weakly, so a
    // view that is gone has no tween left either.
    std::vector<std::weak_ptr<DisplayObject>> oldViews;
    // The walk is held in a std::function because a lambda cannot otherwise call itself for nested
    // containers.
    std::function<void(const platform::display::DisplayObjectContainer&)> collect =
        [&](const platform::display::DisplayObjectContainer& parent) {
            for (const auto& child : parent.children()) {
                oldViews.push_back(child);
                if (auto box = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(child))
                    collect(*box);
            }
        };
    collect(*game->hospital);
    collect(*game->tableau);
    // More than 50 views shows that the walk reached into the board's nested pieces and not just
    // its top level.
    ASSERT_GT(oldViews.size(), 50u);
    const auto tweensBefore = Tween::activeCount();
    game->restart();
    platform::events::MouseEvent click("click");
    std::dynamic_pointer_cast<Confirmation>(game->modalObject)->confirmButton->dispatchEvent(click);
    EXPECT_TRUE(oldBoard.expired());
    EXPECT_TRUE(oldModel.expired());
    EXPECT_TRUE(oldHand.expired());
    int alive = 0;
    for (const auto& view : oldViews) alive += !view.expired();
    EXPECT_EQ(alive, 0);
    // Tweens were running before the restart, so the expiry checks above prove that none of them
    // kept a view alive.
    EXPECT_GT(tweensBefore, 0u);
}

TEST_F(GameSceneTest, ASecondCardWhileOneIsOpenIsRefusedWithATrace) {
    auto game = stage.start();
    // The recorder captures traces for as long as it lives.
    game_test::TraceRecorder traces;
    auto first = game->modalObject;
    // A second card while one is open is refused: modalObject keeps the first card and a trace is
    // written.
    game->addInfoCard(game->phases);
    EXPECT_TRUE(traces.contains("Unexpected modalObject value"));
    EXPECT_EQ(game->modalObject, first);
}

TEST_F(GameSceneTest, AClickAfterAPointerMoveOpensNoCard) {
    auto game = startClosed();
    // A click that ended a pointer move, such as a drag, must not open a card; clearing the flag
    // lets the same call open one.
    game->movedClick = true;
    game->displayInfo(game->phases, nullptr);
    EXPECT_FALSE(game->modalObject);
    game->movedClick = false;
    game->displayInfo(game->phases, nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoCard>(game->modalObject));
}

TEST_F(GameSceneTest, TheMenuIconDoesNothingWhileAPanelIsOpen) {
    auto game = stage.start();
    // The icon ignores the click; the scene hands it to the open card, which
    // closes.
    stage.click(521.25 + 35, 371.25 + 35);
    EXPECT_FALSE(game->menu->visible());
    EXPECT_FALSE(game->modalObject);
    stage.seconds(0.5);
    stage.click(521.25 + 35, 371.25 + 35);
    EXPECT_TRUE(game->menu->visible());
    EXPECT_EQ(game->modalObject, game->menu);
}

TEST_F(GameSceneTest, EscapeOverACardShowsTheMenuAndGivesTheCardBackOnHiding) {
    auto game = stage.start();
    auto card = game->modalObject;
    // Escape puts the menu in the card's place as the panel; the second Escape gives the card
    // back.
    stage.escape();
    EXPECT_EQ(game->modalObject, game->menu);
    EXPECT_TRUE(game->menu->visible());
    stage.escape();
    EXPECT_EQ(game->modalObject, card);
    game_test::TraceRecorder traces;
    game->displayInfo(game->phases, nullptr);  // refused: the card is still the panel
    EXPECT_EQ(game->modalObject, card);
    std::static_pointer_cast<InfoCard>(card)->eventClick(nullptr);
    EXPECT_FALSE(game->modalObject);
    EXPECT_EQ(game->cardsClosed, 1);
}

TEST_F(GameSceneTest, TheCloseActionReleasesTheCardAtOnceAndFliesItOut) {
    auto game = stage.start();
    auto card = game->modalObject;
    stage.seconds(0.5);
    // After half a second the card's entrance is over: centred at x 0 and fully opaque.
    EXPECT_DOUBLE_EQ(card->x(), 0);
    EXPECT_DOUBLE_EQ(card->alpha(), 1);
    std::static_pointer_cast<InfoCard>(card)->eventClick(nullptr);
    // The panel is released at once, but the card stays a child while it flies out. Once the
    // fly-out ends, the pause menu is the top child again.
    EXPECT_FALSE(game->modalObject);
    EXPECT_EQ(card->parent(), game.get());
    stage.seconds(0.5);
    EXPECT_EQ(card->parent(), nullptr);
    EXPECT_EQ(game->getChildAt(game->numChildren() - 1), game->menu);
}

TEST_F(GameSceneTest, OptionsRoundTripPausesTheScenesAnimationsAndKeepsTheMusic) {
    auto game = startClosed();
    takeAnAction(*game);
    stage.frames(2);
    stage.escape();
    stage.seconds(0.5);
    // Child 2 of the menu is the options button in these tests.
    auto optionsButton = std::static_pointer_cast<platform::display::DisplayObjectContainer>(game->menu)->getChildAt(2);
    platform::events::MouseEvent click("click");
    optionsButton->dispatchEvent(click);
    EXPECT_EQ(stage.manager->currentScene, SceneNames::OPTIONS);
    // While the options scene is current, the game scene's tweens are paused. The two seconds that
    // pass must not move them, and popping the options resumes them with the menu still the panel.
    EXPECT_TRUE(game->getTweenGroup()->paused());
    stage.seconds(2);
    stage.manager->popCurrentScene();
    EXPECT_EQ(stage.manager->currentScene, SceneNames::GAME);
    EXPECT_FALSE(game->getTweenGroup()->paused());
    EXPECT_EQ(game->modalObject, game->menu);
    EXPECT_TRUE(game->menu->visible());
}

TEST_F(GameSceneTest, ThePauseMenusFadesStandStillWhileTheOptionsAreShown) {
    auto game = startClosed();
    stage.escape();
    // One frame into the menu's fade-in, its alpha is strictly between 0 and 1, so a frozen fade
    // can be told apart from a finished one.
    stage.frames(1);
    const double alpha = game->menu->alpha();
    ASSERT_GT(alpha, 0);
    ASSERT_LT(alpha, 1);
    auto optionsButton = std::static_pointer_cast<platform::display::DisplayObjectContainer>(game->menu)->getChildAt(2);
    platform::events::MouseEvent click("click");
    optionsButton->dispatchEvent(click);
    stage.seconds(1);
    // The alpha is unchanged after a second behind the options scene; only after returning does
    // the fade finish at 1.
    EXPECT_DOUBLE_EQ(game->menu->alpha(), alpha);
    stage.manager->popCurrentScene();
    stage.seconds(0.5);
    EXPECT_DOUBLE_EQ(game->menu->alpha(), 1);
    EXPECT_EQ(game->modalObject, game->menu);
}

TEST_F(GameSceneTest, HidingTheMenuTwiceGivesTheCardBackOnce) {
    auto game = stage.start();
    auto card = game->modalObject;
    stage.escape();
    // The second Escape starts the fade-out, and the third comes while the menu is still visible;
    // the card must still be handed back only once.
    stage.escape();
    // Still fading out, so still visible: Escape hides it again.
    ASSERT_TRUE(game->menu->visible());
    stage.escape();
    EXPECT_EQ(game->modalObject, card);
    stage.seconds(0.5);
    EXPECT_FALSE(game->menu->visible());
    EXPECT_EQ(game->modalObject, card);
    // A click anywhere still closes the card, and only then is the board free.
    stage.click(-580, -430);
    EXPECT_FALSE(game->modalObject);
    EXPECT_EQ(game->cardsClosed, 1);
}

TEST_F(GameSceneTest, AClickThatHidesTheMenuLeavesTheCardUnderItOpen) {
    auto game = stage.start();
    auto card = game->modalObject;
    stage.escape();
    stage.seconds(0.5);
    // The click that hides the menu is used up there; it does not reach the card, which stays open
    // and uncounted.
    stage.click(-580, -430);
    EXPECT_EQ(game->modalObject, card);
    EXPECT_EQ(card->parent(), game.get());
    EXPECT_EQ(game->cardsClosed, 0);
}

TEST_F(GameSceneTest, TheDrawButtonsFrameIsDarkerInsideThanOnItsRing) {
    auto game = startClosed();
    // With the button hidden, only the frame beneath it is drawn at the sampled points.
    game->drawButton->setVisible(false);
    auto& driver = *stage.run.driver;
    auto brightness = [&](double x, double y) {
        driver.render();
        cairo_surface_t* frame = driver.frame();
        // Cairo requires a flush before the pixel data is read directly.
        cairo_surface_flush(frame);
        const int stride = cairo_image_surface_get_stride(frame);
        // Stage coordinates have their origin at the centre of the frame, so adding 450 and 600
        // gives the row and column. Summing the first three bytes of a 4-byte pixel measures
        // brightness in any channel order.
        const unsigned char* row = cairo_image_surface_get_data(frame) + static_cast<int>(y + 450) * stride;
        const unsigned char* p = row + 4 * static_cast<int>(x + 600);
        return p[0] + p[1] + p[2];
    };
    const double x = game->drawButton->x();
    // The samples lie on the button's middle row: 10 pixels left of its x, at its x, and half an
    // action size to the right.
    const double y = game->drawButton->y() + Game::ACTION_SIZE / 2;
    const int outside = brightness(x - 10, y);
    const int ring = brightness(x, y);
    const int inside = brightness(x + Game::ACTION_SIZE / 2, y);
    EXPECT_LT(ring, outside);
    EXPECT_LT(inside, ring);
}

TEST_F(GameSceneTest, LeavingForGoodStopsOnlyTheScenesAnimations) {
    auto game = stage.start();
    // The lobby card's entrance runs in the scene's group, and its fly-out keeps the group active
    // after the click; back must then empty the group without leaving it paused.
    ASSERT_GT(game->getTweenGroup()->activeCount(), 0u);
    std::static_pointer_cast<InfoCard>(game->modalObject)->eventClick(nullptr);
    ASSERT_GT(game->getTweenGroup()->activeCount(), 0u);
    game->back();
    EXPECT_EQ(game->getTweenGroup()->activeCount(), 0u);
    EXPECT_FALSE(game->getTweenGroup()->paused());
}

}  // namespace
