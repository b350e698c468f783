/*
 * Drives the play scene's pointer and key handling on FixedGame's fixed level. Each test checks
 * the scene's drag state and the hospital model afterwards. Every test starts with the opening
 * card closed, at turn 0, with the dealt hand. Helpers turn cells, edges, hand slots and queue
 * patients into design-area points. drag presses and moves without releasing, so a test can
 * inspect the preview before it drops. A successful build, hallway, cure or draw advances the
 * model one turn. A refused, cancelled or interrupted drag sends the item back to its place in its
 * parent and leaves the turn unchanged.
 */
#include <gtest/gtest.h>

#include "gui/play/PlayTestSupport.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiEdge.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/Menu.hpp"

using platform::geom::Point;
using play_test::FixedGame;
using play_test::PlayStage;
using velmora::gl::Phases;
using velmora::gui::Confirmation;
using velmora::gui::GuiEdge;
using velmora::gui::GuiPatient;
using velmora::gui::GuiRoom;
using velmora::gui::InfoCard;
using velmora::gui::scenes::Action;

namespace {

class PlayerActionsTest : public testing::Test {
protected:
    // Each test begins after the opening card is closed and half a second has run.
    // static_pointer_cast relies on that card being the modal.
    PlayerActionsTest() {
        game = stage.start();
        std::static_pointer_cast<InfoCard>(game->modalObject)->eventClick(nullptr);
        stage.seconds(0.5);
    }

    velmora::gl::Hospital& model() { return *game->hospital->getObject(); }

    // Scene coordinates of a cell's centre and of an edge's centre.
    static Point cell(int x, int y) { return Point(-152.5 + (x - 2) * 175.0, (y - 2.5 + 0.5) * 175.0); }
    // A horizontal edge lies half a cell above its cell's centre and a vertical one half a cell
    // left: edge(true, 1, 1) is (-327.5, -262.5) and edge(false, 3, 2) is (-65, 0).
    static Point edge(bool horizontal, int x, int y) {
        return horizontal ? Point(-152.5 + (x - 2.5 + 0.5) * 175.0, (y - 2.5) * 175.0)
                          : Point(-152.5 + (x - 2.5) * 175.0, (y - 2.5 + 0.5) * 175.0);
    }
    // Where hand room i stands in the scene.
    Point handRoom(int i) {
        // Hand slot i is tableau child i + 1. Adding the tableau's position gives design-area
        // coordinates.
        auto view = game->tableau->getChildAt(i + 1);
        return Point(game->tableau->x() + view->x(), game->tableau->y() + view->y());
    }
    std::shared_ptr<GuiRoom> handView(int i) {
        return std::dynamic_pointer_cast<GuiRoom>(game->tableau->getChildAt(i + 1));
    }
    // The first empty cell a room may go on, and the first edge a hallway may.
    std::optional<std::pair<int, int>> buildableCell() {
        // Scans column by column over the model's size for the first empty cell that
        // isValidBuildLocation allows, or returns nullopt.
        for (int x = 0; x < model().getSize(); ++x)
            for (int y = 0; y < model().getSize(); ++y)
                if (!model().getRoom(x, y) && model().isValidBuildLocation(x, y)) return std::make_pair(x, y);
        return std::nullopt;
    }
    std::optional<velmora::gui::HallwayTarget> buildableEdge(bool valid) {
        for (int x = 0; x < model().getSize(); ++x) {
            for (int y = 0; y < model().getSize(); ++y) {
                // Only vertical edge points are tried. The returned target's own orientation and
                // position come from getHallwayFromPoint.
                Point p = edge(false, x, y);
                p.y += 10;  // off the centre line, still nearer the vertical edge
                auto t = game->hospital->getHallwayFromPoint(p);
                if (t && t->valid == valid) return t;
            }
        }
        return std::nullopt;
    }
    // Presses, moves through the midpoint to the end, and keeps the button down, so the test can
    // check the preview before its own release.
    void drag(const Point& from, const Point& to) {
        stage.press(from.x, from.y);
        stage.move((from.x + to.x) / 2, (from.y + to.y) / 2);
        stage.move(to.x, to.y);
    }
    // A patient of the queue view, front (0) or back.
    std::shared_ptr<GuiPatient> queuePatient(bool front) {
        auto queue = game->hospital->getGuiPatientQueue();
        const auto& kids = queue->children();
        for (int i = 0; i < static_cast<int>(kids.size()); ++i) {
            // With front set, children are scanned from the end, otherwise from the start. The
            // first GuiPatient found is returned and other children are skipped.
            auto child = kids[front ? kids.size() - 1 - i : i];
            if (auto pv = std::dynamic_pointer_cast<GuiPatient>(child)) return pv;
        }
        return nullptr;
    }
    Point scenePos(const std::shared_ptr<GuiPatient>& pv) {
        auto queue = game->hospital->getGuiPatientQueue();
        // Patient position in the scene, found by adding the hospital, queue and patient offsets.
        return Point(game->hospital->x() + queue->x() + pv->x(), game->hospital->y() + queue->y() + pv->y());
    }

    PlayStage stage;
    std::shared_ptr<FixedGame> game;
};

TEST_F(PlayerActionsTest, ARoomDraggedOntoAFreeCellIsBuilt) {
    auto target = buildableCell();
    ASSERT_TRUE(target);
    auto room = handView(0);
    drag(handRoom(0), cell(target->first, target->second));
    // Before the release the room is only previewed: the build action is current, and the room
    // marks its target column at full alpha.
    EXPECT_EQ(game->currentAction, Action::BUILD);
    EXPECT_EQ(game->buildSelect, room);
    EXPECT_EQ(room->placeAtX, target->first);
    EXPECT_DOUBLE_EQ(room->alpha(), 1);
    const auto c = cell(target->first, target->second);
    // The release builds the room, passes one turn and refills the hand to DEFAULT_SIZE, with the
    // drag state cleared.
    stage.release(c.x, c.y);
    EXPECT_EQ(model().getRoom(target->first, target->second), room->getObject());
    EXPECT_EQ(model().getTurnNumber(), 1);
    EXPECT_FALSE(game->currentAction);
    EXPECT_FALSE(game->buildSelect);
    EXPECT_EQ(game->dragPrevIndex, -1);
    EXPECT_EQ(static_cast<int>(game->tableau->getObject()->getHand().size()), velmora::gl::Tableau::DEFAULT_SIZE);
}

TEST_F(PlayerActionsTest, ARoomOverAnInvalidCellIsFadedAndOffTheGridPlain) {
    auto room = handView(0);
    // cell(0, 4) is (-502.5, 350): the room fades to half alpha and scales to 0.9999. At (500, 0),
    // right of the grid, both return to 1 and the target column is -1.
    drag(handRoom(0), cell(0, 4));  // far from every hallway
    ASSERT_FALSE(model().isValidBuildLocation(0, 4));
    EXPECT_DOUBLE_EQ(room->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(room->scaleX(), 0.9999);
    stage.move(500, 0);  // right of the grid
    EXPECT_DOUBLE_EQ(room->alpha(), 1);
    EXPECT_DOUBLE_EQ(room->scaleX(), 1);
    EXPECT_EQ(room->placeAtX, -1);
    EXPECT_DOUBLE_EQ(room->x(), 500);
    stage.release(500, 0);
    // An off-grid drop returns the room to the tableau and spends no turn.
    EXPECT_EQ(room->parent(), game->tableau.get());
    EXPECT_EQ(model().getTurnNumber(), 0);
}

TEST_F(PlayerActionsTest, ARoomMovedWithinOneCellIsNotRedrawn) {
    drag(handRoom(0), cell(1, 1));
    auto room = game->buildSelect;
    ASSERT_TRUE(room);
    // A marker alpha: a move inside the same cell keeps it, but a move of 175 units, one cell,
    // sets it again.
    room->setAlpha(0.25);  // a redraw would set it again
    const auto c = cell(1, 1);
    stage.move(c.x + 30, c.y + 30);
    EXPECT_DOUBLE_EQ(room->alpha(), 0.25);
    stage.move(c.x + 175, c.y);
    EXPECT_NE(room->alpha(), 0.25);
}

TEST_F(PlayerActionsTest, ReplacingARoomAsksAndCancelPutsItBackInTheHand) {
    auto room = handView(2);
    // Cell (3, 2) holds FixedGame's red ward, so this drop asks first. index records where the
    // room stood in the hand.
    const int index = game->tableau->getChildIndex(room.get());
    ASSERT_TRUE(model().willReplaceRoom(3, 2));
    drag(handRoom(2), cell(3, 2));
    stage.release(cell(3, 2).x, cell(3, 2).y);
    auto confirmation = std::dynamic_pointer_cast<Confirmation>(game->modalObject);
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->textField->text(), "Replace room?");
    EXPECT_FALSE(game->buildSelect);
    platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
    // Cancel closes the question and puts the room back at its old index, spending no turn.
    confirmation->cancelButton->dispatchEvent(click);
    EXPECT_FALSE(game->modalObject);
    EXPECT_EQ(room->parent(), game->tableau.get());
    EXPECT_EQ(game->tableau->getChildIndex(room.get()), index);
    EXPECT_EQ(game->dragPrevIndex, -1);
    EXPECT_EQ(model().getTurnNumber(), 0);
}

TEST_F(PlayerActionsTest, ReplacingARoomWithConfirmPlacesIt) {
    auto room = handView(2);
    drag(handRoom(2), cell(3, 2));
    stage.release(cell(3, 2).x, cell(3, 2).y);
    auto confirmation = std::dynamic_pointer_cast<Confirmation>(game->modalObject);
    ASSERT_TRUE(confirmation);
    platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
    confirmation->confirmButton->dispatchEvent(click);
    // Confirm places the hand room over the ward at (3, 2) and clears the drag index and the
    // modal.
    EXPECT_EQ(model().getRoom(3, 2), room->getObject());
    EXPECT_EQ(game->dragPrevIndex, -1);
    EXPECT_FALSE(game->modalObject);
}

TEST_F(PlayerActionsTest, AReplacementRefusedAfterConfirmGoesBackToTheHand) {
    auto room = handView(2);
    const int index = game->tableau->getChildIndex(room.get());
    drag(handRoom(2), cell(3, 2));
    stage.release(cell(3, 2).x, cell(3, 2).y);
    auto confirmation = std::dynamic_pointer_cast<Confirmation>(game->modalObject);
    ASSERT_TRUE(confirmation);
    // The turn moves on under the question: the model refuses the room now.
    ASSERT_TRUE(model().passAction());
    platform::events::MouseEvent click(platform::events::MouseEvent::CLICK);
    confirmation->confirmButton->dispatchEvent(click);
    // The refused room goes back to its old hand index, as after a cancel.
    EXPECT_NE(model().getRoom(3, 2), room->getObject());
    EXPECT_EQ(room->parent(), game->tableau.get());
    EXPECT_EQ(game->tableau->getChildIndex(room.get()), index);
    EXPECT_EQ(game->dragPrevIndex, -1);
    EXPECT_FALSE(game->buildSelect);
    // The next pick-up goes back to its own place.
    stage.seconds(5);
    const Point cure(355, 120);
    stage.press(cure.x, cure.y);
    // dragPrevIndex holds the cure icon's child index at pick-up. After a release away from the
    // grid the icon must be back at that index, so the refusal left no index behind.
    const int cureIndex = game->dragPrevIndex;
    stage.release(600, 0);
    EXPECT_EQ(game->getChildIndex(game->cureActionSprite.get()), cureIndex);
}

TEST_F(PlayerActionsTest, AValidHallwayIsBuiltAndPreviewedWithItsFoundations) {
    auto target = buildableEdge(true);
    ASSERT_TRUE(target);
    // The 10-unit offset matches the points buildableEdge scanned. The preview itself snaps to the
    // edge centre.
    Point p = edge(target->horizontal, target->x, target->y);
    p.y += 10;
    // (355, 215) picks up the hallway icon. After the drop it rests at (315, 175), 40 units left
    // of and above the press.
    drag(Point(355, 215), p);
    auto preview = std::dynamic_pointer_cast<GuiEdge>(game->buildHallwaySprite);
    ASSERT_TRUE(preview);
    EXPECT_DOUBLE_EQ(preview->alpha(), 1);
    EXPECT_FALSE(preview->isHorizontal());
    const Point centre = edge(false, target->x, target->y);
    EXPECT_DOUBLE_EQ(preview->x(), centre.x);
    EXPECT_DOUBLE_EQ(preview->y(), centre.y);
    stage.release(p.x, p.y);
    // The built hallway shows in getVerticalEdges at the target's indices, and build_hallway plays
    // once.
    EXPECT_TRUE(model().getVerticalEdges()[target->x][target->y].isHallway);
    EXPECT_EQ(model().getTurnNumber(), 1);
    EXPECT_EQ(stage.sounds->count("build_hallway"), 1);
    // After the drop buildHallwaySprite is the plain icon again, no longer a GuiEdge.
    EXPECT_FALSE(std::dynamic_pointer_cast<GuiEdge>(game->buildHallwaySprite));
    EXPECT_DOUBLE_EQ(game->buildHallwaySprite->x(), 315);
    EXPECT_DOUBLE_EQ(game->buildHallwaySprite->y(), 175);
}

TEST_F(PlayerActionsTest, AnInvalidHallwayIsFadedAndRefusedWithItsSound) {
    auto target = buildableEdge(false);
    ASSERT_TRUE(target);
    Point p = edge(target->horizontal, target->x, target->y);
    p.y += 10;
    drag(Point(355, 215), p);
    // An invalid edge fades the preview to half alpha. The drop is refused without a turn, yet
    // build_hallway still plays once.
    EXPECT_DOUBLE_EQ(game->buildHallwaySprite->alpha(), 0.5);
    stage.release(p.x, p.y);
    EXPECT_EQ(model().getTurnNumber(), 0);
    EXPECT_EQ(stage.sounds->count("build_hallway"), 1);
}

TEST_F(PlayerActionsTest, AFreshHallwayIconTurnsIntoAVerticalEdgeAndKeepsItsLastShapeOffTheGrid) {
    stage.press(355, 215);
    auto preview = std::dynamic_pointer_cast<GuiEdge>(game->buildHallwaySprite);
    ASSERT_TRUE(preview);
    // At pick-up the preview is a vertical edge.
    EXPECT_FALSE(preview->isHorizontal());
    auto target = edge(true, 1, 1);
    // Ten units right of a horizontal edge's centre picks that edge. The shape then stays
    // horizontal off the grid, at full alpha.
    target.x += 10;
    stage.move(target.x, target.y);
    EXPECT_TRUE(std::dynamic_pointer_cast<GuiEdge>(game->buildHallwaySprite)->isHorizontal());
    stage.move(500, -300);
    EXPECT_TRUE(std::dynamic_pointer_cast<GuiEdge>(game->buildHallwaySprite)->isHorizontal());
    EXPECT_DOUBLE_EQ(game->buildHallwaySprite->alpha(), 1);
    stage.release(500, -300);
}

TEST_F(PlayerActionsTest, CuringTheFrontAndTheBackPatient) {
    for (bool front : {true, false}) {
        // Ten seconds of play before each cure: the first cure passes a turn, and a release while
        // the phases run cancels a drag, as a later test shows.
        stage.seconds(10);
        auto pv = queuePatient(front);
        ASSERT_TRUE(pv);
        auto patient = pv->getObject();
        const int turn = model().getTurnNumber();
        const Point at = scenePos(pv);
        // (355, 120) picks up the cure icon. After each cure it rests at (315, 80).
        drag(Point(355, 120), at);
        EXPECT_EQ(game->currentAction, Action::CURE);
        stage.release(at.x, at.y);
        EXPECT_EQ(model().getTurnNumber(), turn + 1) << (front ? "front" : "back");
        EXPECT_EQ(game->cureActionSprite->x(), 315);
        EXPECT_EQ(game->cureActionSprite->y(), 80);
    }
    // manual_cure plays once per cure.
    EXPECT_EQ(stage.sounds->count("manual_cure"), 2);
}

TEST_F(PlayerActionsTest, TheCureIconSnapsOntoAQueuePatient) {
    auto pv = queuePatient(true);
    ASSERT_TRUE(pv);
    const Point at = scenePos(pv);
    drag(Point(355, 120), Point(at.x + 5, at.y + 5));
    // Snapped onto a patient, the icon stands 5 * 64 - 22 = 298 units right of it, level with it.
    // Away from patients it sits 40 units left of the pointer.
    EXPECT_DOUBLE_EQ(game->cureActionSprite->x(), pv->x() + 5 * 64 - 22);
    EXPECT_DOUBLE_EQ(game->cureActionSprite->y(), pv->y());
    stage.move(-400, -300);
    EXPECT_DOUBLE_EQ(game->cureActionSprite->x(), -400 - 40);
    EXPECT_DOUBLE_EQ(game->cureActionSprite->y(), -300);
    stage.release(-400, -300);
}

TEST_F(PlayerActionsTest, DrawReplacesTheHand) {
    auto before = game->tableau->getObject()->getHand();
    // (355, 310) is the draw button. A click spends a turn, deals a different hand and plays the
    // draw sound.
    stage.click(355, 310);
    EXPECT_EQ(model().getTurnNumber(), 1);
    EXPECT_NE(game->tableau->getObject()->getHand(), before);
    EXPECT_EQ(stage.sounds->count("draw"), 1);
}

TEST_F(PlayerActionsTest, AReleaseDuringThePhasesCancelsTheDrag) {
    // passAction starts the phases. A drag then runs at phaseSpeed 5, and its drop builds nothing.
    ASSERT_TRUE(model().passAction());
    auto target = buildableCell();
    ASSERT_TRUE(target);
    auto room = handView(0);
    drag(handRoom(0), cell(target->first, target->second));
    EXPECT_EQ(game->phaseSpeed, 5);
    stage.release(cell(target->first, target->second).x, cell(target->first, target->second).y);
    EXPECT_FALSE(model().getRoom(target->first, target->second));
    EXPECT_EQ(room->parent(), game->tableau.get());
    EXPECT_FALSE(game->currentAction);
}

// The pause menu opening mid-drag ends the drag as a drop on nothing would:
// the room is home before the release, which comes under the menu, and the
// first move without the button after the menu drops nothing anywhere.
TEST_F(PlayerActionsTest, APauseMenuOpenedMidDragSendsTheItemHomeAndNoLaterMoveDropsIt) {
    auto target = buildableCell();
    ASSERT_TRUE(target);
    const Point c = cell(target->first, target->second);
    drag(handRoom(0), c);
    stage.escape();
    // Escape ends the drag at once, so nothing is selected while the menu is open.
    EXPECT_FALSE(game->currentAction);
    EXPECT_FALSE(game->buildSelect);
    stage.release(c.x, c.y);
    stage.escape();
    EXPECT_FALSE(game->modalObject);
    // The release came under the menu, so a move with no button held must not finish the old drag.
    stage.move(c.x + 1, c.y + 1);  // no button held
    EXPECT_FALSE(game->currentAction);
    EXPECT_FALSE(model().getRoom(target->first, target->second));
    EXPECT_EQ(model().getTurnNumber(), 0);
}

TEST_F(PlayerActionsTest, TheRightButtonDoesNothing) {
    // The right button pressed and released over the cure icon, (355, 120) plus the (600, 450)
    // offset, starts no action.
    stage.run.driver->rightMouseDown(955, 570);
    stage.run.driver->rightMouseUp(955, 570);
    EXPECT_FALSE(game->currentAction);
    EXPECT_EQ(model().getTurnNumber(), 0);
}

TEST_F(PlayerActionsTest, HighlightSquareWithoutCoordinatesOnlyClears) {
    // The four numbers set both the highlight and the grid frame. The call without arguments
    // empties the highlight but leaves gridFrameRect unchanged.
    game->drawHighlightSquare(10, 12, 885, 887);
    EXPECT_FALSE(game->highlightSquare->getRect(game.get()).isEmpty());
    game->drawHighlightSquare();
    EXPECT_TRUE(game->highlightSquare->getRect(game.get()).isEmpty());
    const auto grid = game->gridFrameRect();
    EXPECT_EQ(grid.left, 10);
    EXPECT_EQ(grid.top, 12);
    EXPECT_EQ(grid.right, 885);
    EXPECT_EQ(grid.bottom, 887);
}

TEST_F(PlayerActionsTest, PassTurnIsRefusedUnderAPanel) {
    // passTurn answers false while the menu is shown and true once it is hidden.
    game->menu->show();
    EXPECT_FALSE(game->passTurn());
    game->menu->hide();
    EXPECT_TRUE(game->passTurn());
}

}  // namespace
