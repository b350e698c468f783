// The tutorial's message panel, spotlight and marker.

#include <gtest/gtest.h>

#include <cmath>

#include "gui/level/LevelTestSupport.hpp"
#include "velmora/gl/rooms/Lobby.hpp"
#include "velmora/gui/Confirmation.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/Menu.hpp"
#include "velmora/gui/Popup.hpp"

namespace {

using level_test::LevelStage;
using platform::geom::Point;
using platform::geom::Rectangle;
using velmora::gl::levels::ForcedAction;
using velmora::gl::levels::TutorialMessage;
using velmora::gui::GuiRoom;
using velmora::gui::InfoCard;
using velmora::gui::scenes::Action;
using velmora::gui::scenes::Level;

// Tests the tutorial's message panel, spotlight and marker on a launched level, checking each
// against positions worked out from the board. The fixture's start launches the gates level and
// lets the patients walk in. It then swaps in turn 0's messages and forced action, resets
// tutorialMessageLast and calls setTutorialMessage to show them. subpathBoxes and spotlightHole
// read the spotlight back from its drawn graphics, and marker and markerBox read the newest child
// of forcedArea. Each test then presses, moves, clicks and releases through the stage, advancing
// time by seconds or frames so that animations settle before a value is checked.
constexpr int N = 5;
// A level file path resolved against the tests' asset library, which LevelStage::launch uses.
const std::string GATES = "levels/tut/tutorial_gates.xml";
// Every message but the last should show this hint; the last shows an empty one (see the first
// test).
const std::string HINT = "Click this message to continue";

// A message with no spotlight, position or click target, so a click on the panel moves it on.
TutorialMessage plain(const std::string& text) {
    return TutorialMessage{text, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}
// A message that spotlights the named target; x and y are optional and left unset here unless
// given.
TutorialMessage spot(const std::string& text, const std::string& highlight, std::optional<int> x = std::nullopt,
                     std::optional<int> y = std::nullopt) {
    return TutorialMessage{text, highlight, x, y, std::nullopt};
}
// A message with a click target: the panel shows no hint, and clicks on the panel do not move it
// on.
TutorialMessage clickOn(const std::string& text, const std::string& click) {
    return TutorialMessage{text, std::nullopt, std::nullopt, std::nullopt, click};
}

// The boxes of the subpaths drawn in a graphics, in drawing order.
std::vector<Rectangle> subpathBoxes(const platform::display::Graphics& graphics) {
    // Each subpath in each path item becomes the bounding box of its points; items that are not
    // paths are skipped.
    std::vector<Rectangle> boxes;
    for (const auto& item : graphics.items()) {
        const auto* path = std::get_if<platform::display::GraphicsPath>(&item);
        if (!path) continue;
        double left = 0, top = 0, right = 0, bottom = 0;
        bool open = false;
        // Stores the box being built, if any. It runs at each new subpath and again at the end of
        // each path, so a path's last subpath is kept and boxes never span two paths.
        auto flush = [&] {
            if (open) boxes.push_back(Rectangle{left, top, right - left, bottom - top});
            open = false;
        };
        for (const auto& segment : path->segments) {
            using Kind = platform::display::PathSegment::Kind;
            // A close adds no point, so a closed rectangle's box is still set only by its corners.
            if (segment.kind == Kind::Close) continue;
            // A segment that comes before any MoveTo also starts a box, so a path that opens with
            // a line still counts.
            if (segment.kind == Kind::MoveTo || !open) {
                flush();
                left = right = segment.x;
                top = bottom = segment.y;
                open = true;
                continue;
            }
            // For example, MoveTo(10, 20), LineTo(50, 20), LineTo(50, 60) grows the box to x 10, y
            // 20, width 40, height 40.
            left = std::min(left, segment.x);
            right = std::max(right, segment.x);
            top = std::min(top, segment.y);
            bottom = std::max(bottom, segment.y);
        }
        flush();
    }
    return boxes;
}

// The hole that the spotlight leaves, in frame coordinates: the spotlight
// is four black rectangles around it (left, top, right, bottom).
std::optional<Rectangle> spotlightHole(const Level& level) {
    // Any count other than four, such as the empty graphics of a cleared spotlight, gives no hole.
    const auto rects = subpathBoxes(level.tutorialHighlight->graphics());
    if (rects.size() != 4) return std::nullopt;
    // The rectangles are drawn around the design area's centre; adding 600 and 450 moves them to
    // frame coordinates. A left rectangle whose right edge is at -100 gives a hole whose left edge
    // is at 500.
    const double left = rects[0].right() + 600;
    const double top = rects[1].bottom() + 450;
    const double right = rects[2].left() + 600;
    const double bottom = rects[3].top() + 450;
    return Rectangle{left, top, right - left, bottom - top};
}

// One LevelStage serves the whole test, so start can be called again. A second launch replaces the
// level shown, passing the manager through a placeholder scene.
class TutorialDisplayTest : public testing::Test {
protected:
    // The gates board with the given messages and forced action in turn 0,
    // shown as the level's start shows them.
    std::shared_ptr<Level> start(std::vector<TutorialMessage> messages,
                                 std::optional<ForcedAction> forced = std::nullopt) {
        auto level = stage.launch(GATES);
        // launch has already reported the failure when the level does not load.
        if (!level) return nullptr;
        // The patients walk in and the hand is dealt before anything is marked.
        stage.seconds(1.5);
        // Both maps are cleared, so the level file's own messages and forced actions, for turn 0
        // or any later turn, play no part. An empty list leaves turn 0 without messages.
        level->tutorialMessages.clear();
        level->forcedActions.clear();
        if (!messages.empty()) level->tutorialMessages[0] = std::move(messages);
        if (forced) level->forcedActions[0] = *forced;
        level->tutorialMessageLast = {};
        // The 0.6 s that follows lets a new marker reach full size, which takes 0.5 s.
        level->setTutorialMessage();
        stage.seconds(0.6);
        return level;
    }
    void clickPanel(Level& level) {
        // The popup's x and y are its centre, so this clicks the middle of the panel.
        stage.click(level.tutorialPopup->x(), level.tutorialPopup->y());
        stage.seconds(0.1);
    }
    std::string panelText(const Level& level) { return level.tutorialPopup->textField->text(); }
    std::string hint(const Level& level) { return level.tutorialPopup->dismissText->text(); }
    std::shared_ptr<platform::display::Sprite> marker(const Level& level) {
        // The live marker is the last child, because a replaced marker leaves forcedArea while it
        // shrinks (see the pulse test).
        if (level.forcedArea->numChildren() == 0) return nullptr;
        return std::dynamic_pointer_cast<platform::display::Sprite>(
            level.forcedArea->getChildAt(level.forcedArea->numChildren() - 1));
    }
    // The marker's rectangle or circle box, in scene coordinates, at full size.
    Rectangle markerBox(const Level& level) {
        auto m = marker(level);
        EXPECT_TRUE(m);
        if (!m) return {};
        // The marker's bounds in its own space ignore its scale, so the box stays at full size
        // even in the middle of a pulse.
        const auto local = m->getRect(m.get());
        return Rectangle{m->x() + local.x, m->y() + local.y, local.width, local.height};
    }
    std::shared_ptr<GuiRoom> roomAt(const Level& level, int x, int y) {
        // A linear search of the room views by their model's grid cell; it gives null when no room
        // stands there.
        for (const auto& view : level.hospital->getRooms()) {
            if (view->getObject() && view->getObject()->getX() == x && view->getObject()->getY() == y) return view;
        }
        return nullptr;
    }
    Point scenePointOf(const platform::display::DisplayObject& view, const Level& level) {
        // The centre of the view's bounds in level coordinates, used as a click point.
        const auto r = view.getRect(&level);
        return Point(r.x + r.width / 2, r.y + r.height / 2);
    }

    LevelStage stage;
};

TEST_F(TutorialDisplayTest, ThreePlainMessagesMoveOnByClicksAndTheLastStays) {
    auto level = start({plain("One."), plain("Two."), plain("Three.")});
    ASSERT_TRUE(level);
    EXPECT_EQ(panelText(*level), "One.");
    EXPECT_EQ(hint(*level), HINT);
    // The panel's top-left corner is 5 units inside the design area's.
    EXPECT_NEAR(level->tutorialPopup->x() - level->tutorialPopup->width() / 2, -595, 1e-9);
    EXPECT_NEAR(level->tutorialPopup->y() - level->tutorialPopup->height() / 2, -445, 1e-9);
    clickPanel(*level);
    EXPECT_EQ(panelText(*level), "Two.");
    EXPECT_EQ(hint(*level), HINT);
    clickPanel(*level);
    EXPECT_EQ(panelText(*level), "Three.");
    // The last message shows no hint, and clicking it keeps it, with currentMsg left at 2.
    EXPECT_EQ(hint(*level), "");
    clickPanel(*level);
    EXPECT_EQ(panelText(*level), "Three.");
    EXPECT_EQ(level->currentMsg, 2);
    // Topmost but for the pause menu.
    EXPECT_EQ(level->getChildIndex(level->menu.get()), level->numChildren() - 1);
    EXPECT_EQ(level->getChildIndex(level->tutorialPopup.get()), level->numChildren() - 2);
}

TEST_F(TutorialDisplayTest, TheQueueSpotlightIsTheColumnOfPatients) {
    auto level = start({spot("The queue.", "queue"), plain("Next.")});
    ASSERT_TRUE(level);
    auto queue = level->hospital->getGuiPatientQueue();
    // The queue's origin in frame coordinates. The hole should start at (-30.8, -437.5) from it
    // and span 88 by 481.5, with each expected edge truncated to a whole number.
    const double qx = level->hospital->x() + queue->x() + 600;
    const double qy = level->hospital->y() + queue->y() + 450;
    const auto hole = spotlightHole(*level);
    ASSERT_TRUE(hole);
    EXPECT_EQ(hole->x, std::trunc(qx - 30.8));
    EXPECT_EQ(hole->y, std::trunc(qy - 437.5));
    EXPECT_EQ(hole->right(), std::trunc(qx - 30.8 + 88));
    EXPECT_EQ(hole->bottom(), std::trunc(qy - 437.5 + 481.5));
}

TEST_F(TutorialDisplayTest, MovingOnClearsTheSpotlightAndAnActionKeepsIt) {
    auto level = start({spot("The hand.", "tableau"), plain("No spotlight.")});
    ASSERT_TRUE(level);
    EXPECT_TRUE(spotlightHole(*level));
    clickPanel(*level);
    // A plain message clears the spotlight: its graphics hold no items at all.
    EXPECT_TRUE(level->tutorialHighlight->graphics().items().empty());

    level = start({spot("The queue.", "queue")});
    ASSERT_TRUE(level);
    ASSERT_TRUE(spotlightHole(*level));
    // Taking the action passes the turn. Turn 1 has no messages, since they were cleared, so the
    // panel goes empty while the spotlight stays.
    ASSERT_TRUE(level->drawRooms());
    stage.seconds(3);
    EXPECT_EQ(level->hospital->getObject()->getTurnNumber(), 1);
    EXPECT_TRUE(spotlightHole(*level));
    EXPECT_EQ(panelText(*level), "");
}

TEST_F(TutorialDisplayTest, ARoomClickTargetOpensOnlyThatRoomAndMovesOn) {
    auto level = start({clickOn("Click the ward.", "room 3 2"), plain("Well done.")});
    ASSERT_TRUE(level);
    // A click target shows no hint, and a click on the panel leaves currentMsg at 0.
    EXPECT_EQ(hint(*level), "");
    clickPanel(*level);
    EXPECT_EQ(level->currentMsg, 0);
    // The marker surrounds cell (3, 2).
    const auto box = markerBox(*level);
    // Cells are 175 wide and centred on the hospital, so cell (3, 2) starts at (3 - 2.5) * 175 =
    // 87.5 across and (2 - 2.5) * 175 = -87.5 down.
    EXPECT_NEAR(box.x, level->hospital->x() + (3 - 2.5) * 175, 1e-9);
    EXPECT_NEAR(box.y, level->hospital->y() + (2 - 2.5) * 175, 1e-9);
    EXPECT_NEAR(box.width, 175, 1e-9);

    // Other objects open no card.
    level->addInfoCard(level->queuePatientAt(0));
    // While the target is room 3 2, a queue patient, the lobby and the phases all open no card,
    // and modalObject stays empty.
    level->addInfoCard(level->hospital->getGuiLobby());
    level->addInfoCard(level->phases);
    EXPECT_FALSE(level->modalObject);

    auto ward = roomAt(*level, 3, 2);
    ASSERT_TRUE(ward);
    const auto at = scenePointOf(*ward, *level);
    // A click on the target room opens its card and moves on. The panel is hidden while the card
    // shows and returns with the next message once the card is closed.
    stage.click(at.x, at.y);
    stage.seconds(0.5);
    auto card = std::dynamic_pointer_cast<InfoCard>(level->modalObject);
    ASSERT_TRUE(card);
    EXPECT_EQ(level->currentMsg, 1);
    EXPECT_FALSE(level->tutorialPopup->visible());
    stage.closeCard(*level);
    EXPECT_TRUE(level->tutorialPopup->visible());
    EXPECT_EQ(panelText(*level), "Well done.");

    // As the last message, the same click opens the lobby card instead.
    level = start({clickOn("Click the ward.", "room 3 2")});
    ASSERT_TRUE(level);
    // When the target message is the last one, the same room opens a card titled Lobby instead.
    level->addInfoCard(roomAt(*level, 3, 2));
    card = std::dynamic_pointer_cast<InfoCard>(level->modalObject);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleText->text(), "Lobby");
}

// The marker of a room target lies over the monsters in its beds, so a click
// there must move the tutorial on as a click on the room does.
TEST_F(TutorialDisplayTest, AClickOnAPatientInTheTargetRoomIsAClickOnTheRoom) {
    // No messages on turn 0, so nothing gates the turn that follows.
    auto level = start({});
    ASSERT_TRUE(level);
    // One turn: the front patient moves into the ward at (3, 2).
    ASSERT_TRUE(level->drawRooms());
    stage.seconds(4);
    ASSERT_EQ(level->hospital->getObject()->getTurnNumber(), 1);
    auto ward = roomAt(*level, 3, 2);
    ASSERT_TRUE(ward);
    auto inWard = ward->guiPatientIterator();
    ASSERT_TRUE(inWard.hasNext());
    auto patient = inWard.next();
    // The message goes on turn 1, because the turn number is now 1.
    level->tutorialMessages[1] = {clickOn("Click the ward.", "room 3 2"), plain("Well done.")};
    level->tutorialMessageLast = {};
    level->setTutorialMessage();
    stage.seconds(0.6);

    // A waiting patient is still no click on the room.
    level->addInfoCard(level->queuePatientAt(0));
    // A patient still waiting in the queue opens no card and does not move the tutorial on.
    EXPECT_FALSE(level->modalObject);
    EXPECT_EQ(level->currentMsg, 0);

    // The patient inside the targeted ward counts as the ward itself: a Ward card opens and
    // currentMsg moves to 1.
    const auto at = scenePointOf(*patient, *level);
    stage.click(at.x, at.y);
    stage.seconds(0.5);
    EXPECT_EQ(level->currentMsg, 1);
    auto card = std::dynamic_pointer_cast<InfoCard>(level->modalObject);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleText->text(), "Ward");
    stage.closeCard(*level);
    EXPECT_EQ(panelText(*level), "Well done.");
}

TEST_F(TutorialDisplayTest, APatientTargetIsCircledAndOneThatIsNotThereCountsAsNone) {
    auto level = start({clickOn("Click the first patient.", "patient 0"), plain("Next.")});
    ASSERT_TRUE(level);
    auto front = level->queuePatientAt(0);
    ASSERT_TRUE(front);
    auto queue = level->hospital->getGuiPatientQueue();
    auto m = marker(*level);
    ASSERT_TRUE(m);
    // The marker is centred on the front patient, found by summing the hospital, queue and patient
    // offsets; the circle's box is 44 wide.
    EXPECT_NEAR(m->x(), level->hospital->x() + queue->x() + front->x(), 1e-9);
    EXPECT_NEAR(m->y(), level->hospital->y() + queue->y() + front->y(), 1e-9);
    EXPECT_NEAR(m->getRect(m.get()).width, 44, 1e-9);

    // Position 9 of a queue of four: no marker, and the panel moves on.
    level = start({clickOn("Click a patient who is not there.", "patient 9"), plain("Next.")});
    // The queue holds four patients, so target 9 gets no marker; the hint comes back, and a click
    // on the panel moves on.
    ASSERT_TRUE(level);
    EXPECT_FALSE(marker(*level));
    EXPECT_EQ(hint(*level), HINT);
    clickPanel(*level);
    EXPECT_EQ(panelText(*level), "Next.");
}

TEST_F(TutorialDisplayTest, AForcedCureMarksTheIconThenThePatient) {
    auto level = start({plain("Cure the third patient.")}, ForcedAction::cure(2));
    ASSERT_TRUE(level);
    auto box = markerBox(*level);
    const auto icon = level->cureActionSprite->getRect(level.get());
    // The marker starts on the cure icon, matching it in x and width.
    EXPECT_NEAR(box.x, icon.x, 1e-6);
    EXPECT_NEAR(box.width, icon.width, 1e-6);

    // Pressing the icon's centre moves the marker at once to the third patient, index 2.
    stage.press(icon.x + icon.width / 2, icon.y + icon.height / 2);
    auto third = level->queuePatientAt(2);
    auto queue = level->hospital->getGuiPatientQueue();
    auto m = marker(*level);
    ASSERT_TRUE(m);
    const double px = level->hospital->x() + queue->x() + third->x();
    const double py = level->hospital->y() + queue->y() + third->y();
    EXPECT_NEAR(m->x(), px, 1e-9);
    EXPECT_NEAR(m->y(), py, 1e-9);
    stage.seconds(0.6);
    // A drop that cures nobody (off the board, which would take it for a
    // room's drop) sends the icon home; the marker stays.
    stage.move(355, 370);
    // After the release the icon returns to cureActionPoint, the marker stays on the patient and
    // the turn stays at 0.
    stage.release(355, 370);
    stage.seconds(1);
    EXPECT_EQ(level->cureActionSprite->x(), level->cureActionPoint.x);
    m = marker(*level);
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->x(), px, 1e-9);
    EXPECT_EQ(level->hospital->getObject()->getTurnNumber(), 0);
}

TEST_F(TutorialDisplayTest, AForcedHallwayMarksTheEdgeWhileTheIconIsHeld) {
    struct Case {
        ForcedAction forced;
        double dx, dy, width, height;
    };
    // Each case gives the expected centre of the edge marker as an offset from the hospital's
    // centre, plus its size: 140 by 35 for the first case and 35 by 140 for the second.
    for (const Case c : {Case{ForcedAction::hallway(true, 1, 2), -175, -87.5, 140, 35},
                         Case{ForcedAction::hallway(false, 5, 4), 437.5, 350, 35, 140}}) {
        SCOPED_TRACE(c.forced.param(N));
        auto level = start({plain("Build this hallway.")}, c.forced);
        ASSERT_TRUE(level);
        const auto icon = level->buildHallwaySprite->getRect(level.get());
        EXPECT_NEAR(markerBox(*level).x, icon.x, 1e-6);
        // Holding the icon moves the marker from the icon to the edge. The release at (0, 0) ends
        // the drag before the next case starts.
        stage.press(icon.x + icon.width / 2, icon.y + icon.height / 2);
        stage.seconds(0.6);
        const auto box = markerBox(*level);
        EXPECT_NEAR(box.x + box.width / 2, level->hospital->x() + c.dx, 1e-9);
        EXPECT_NEAR(box.y + box.height / 2, level->hospital->y() + c.dy, 1e-9);
        EXPECT_NEAR(box.width, c.width, 1e-9);
        EXPECT_NEAR(box.height, c.height, 1e-9);
        stage.release(0, 0);
    }
}

TEST_F(TutorialDisplayTest, AForcedBuildMarksTheHandRoomThenTheCell) {
    auto level = start({spot("Build here.", "queue")}, ForcedAction::build(1, 2, 3));
    ASSERT_TRUE(level);
    ASSERT_TRUE(spotlightHole(*level));
    // Child 2 of the tableau is the hand room this forced build marks first.
    auto room = level->tableau->getChildAt(2);
    const auto r = room->getRect(level.get());
    auto box = markerBox(*level);
    EXPECT_NEAR(box.x, r.x, 1e-6);
    EXPECT_NEAR(box.width, r.width, 1e-6);

    stage.press(r.x + r.width / 2, r.y + r.height / 2);
    stage.seconds(0.6);
    ASSERT_TRUE(level->buildSelect);
    EXPECT_EQ(level->buildSelect, room);
    box = markerBox(*level);
    // Once the room is picked up, the marker moves to cell (2, 3): -87.5 across and 87.5 down from
    // the hospital's centre, and the spotlight is cleared.
    EXPECT_NEAR(box.x, level->hospital->x() + (2 - 2.5) * 175, 1e-9);
    EXPECT_NEAR(box.y, level->hospital->y() + (3 - 2.5) * 175, 1e-9);
    EXPECT_TRUE(level->tutorialHighlight->graphics().items().empty());
    stage.release(0, 0);
}

// A forced room dropped over another waits for the replace confirmation
// outside the hand: the marker must not slide onto the next hand room.
TEST_F(TutorialDisplayTest, WhileAReplaceIsConfirmedTheMarkerStaysOnTheCell) {
    auto level = start({plain("Replace the ward.")}, ForcedAction::build(1, 3, 2));
    ASSERT_TRUE(level);
    auto room = level->tableau->getChildAt(2);
    const auto r = room->getRect(level.get());
    const double cellX = level->hospital->x() + (3 - 2.5) * 175;
    const double cellY = level->hospital->y() + (2 - 2.5) * 175;
    stage.press(r.x + r.width / 2, r.y + r.height / 2);
    stage.seconds(0.2);
    // Dropping at the cell's centre (87.5 is half of 175) over the ward already at (3, 2) asks for
    // a replace confirmation.
    stage.move(cellX + 87.5, cellY + 87.5);
    stage.release(cellX + 87.5, cellY + 87.5);
    stage.seconds(0.6);
    auto confirmation = std::dynamic_pointer_cast<velmora::gui::Confirmation>(level->modalObject);
    ASSERT_TRUE(confirmation);
    auto box = markerBox(*level);
    EXPECT_NEAR(box.x, cellX, 1e-9);
    EXPECT_NEAR(box.y, cellY, 1e-9);
    EXPECT_NEAR(box.width, 175, 1e-9);

    // Cancelled, the room is back in the hand and marked there again.
    platform::events::MouseEvent click("click");
    // The click event is sent straight to the cancel button rather than through the stage.
    confirmation->cancelButton->dispatchEvent(click);
    stage.seconds(1);
    ASSERT_EQ(level->tableau->getChildAt(2), room);
    const auto home = room->getRect(level.get());
    box = markerBox(*level);
    EXPECT_NEAR(box.x, home.x, 1e-6);
    EXPECT_NEAR(box.y, home.y, 1e-6);
}

TEST_F(TutorialDisplayTest, MarkersGrowInShrinkAwayAndPulse) {
    auto level = start({plain("Draw.")}, ForcedAction::draw());
    ASSERT_TRUE(level);
    // A new marker: 0.5 s to full size, then a 0.8 s swell to 1.1 and back.
    level->forceRect(0, 0, 100, 100);
    auto grown = marker(*level);
    EXPECT_EQ(grown->scaleX(), 0);
    stage.frames(15);
    EXPECT_NEAR(grown->scaleX(), 1, 1e-9);
    EXPECT_NEAR(grown->alpha(), 1, 1e-9);
    stage.frames(12);
    EXPECT_NEAR(grown->scaleX(), 1.1, 1e-9);
    stage.frames(12);
    EXPECT_NEAR(grown->scaleX(), 1, 1e-9);

    // The old one shrinks away in 0.3 s just above the marker layer.
    level->forceCircle(0, 0, 10);
    // The old marker moves to the level, one index above forcedArea, while it shrinks. Nine frames
    // (0.3 s) later it is removed, leaving one marker.
    EXPECT_EQ(grown->parent(), level.get());
    EXPECT_EQ(level->getChildIndex(grown.get()), level->getChildIndex(level->forcedArea.get()) + 1);
    stage.frames(9);
    EXPECT_FALSE(grown->parent());
    EXPECT_EQ(level->forcedArea->numChildren(), 1);
}

TEST_F(TutorialDisplayTest, ARestartShowsTheFirstMessageAgainOnePeriodLater) {
    auto level = stage.launch("levels/tut/tutorial_tour.xml");
    ASSERT_TRUE(level);
    stage.closeCard(*level);
    clickPanel(*level);
    EXPECT_EQ(level->currentMsg, 1);
    // The restart asks for confirmation first. Confirming resets currentMsg to 0 and takes the
    // panel off the level.
    level->restart(false);
    auto confirmation = std::dynamic_pointer_cast<velmora::gui::Confirmation>(level->modalObject);
    ASSERT_TRUE(confirmation);
    platform::events::MouseEvent click("click");
    confirmation->confirmButton->dispatchEvent(click);
    EXPECT_EQ(level->currentMsg, 0);
    EXPECT_EQ(level->tutorialPopup->parent(), nullptr);
    // Eight frames are still short of the 0.3 s period, so the panel stays absent; two more frames
    // pass it and bring the first message back.
    stage.frames(8);  // a phase period is 0.3 s
    EXPECT_EQ(level->tutorialPopup->parent(), nullptr);
    stage.frames(2);
    EXPECT_EQ(level->tutorialPopup->parent(), level.get());
    EXPECT_EQ(panelText(*level), "Patients wait in the queue.");
}

TEST_F(TutorialDisplayTest, TheLobbyCardAtTheStartIsGatedLikeAClick) {
    // The tour's first message names no target, so the lobby card opens at launch.
    auto level = stage.launch("levels/tut/tutorial_a.xml");
    ASSERT_TRUE(level);
    // The first message names no target: the lobby card opens.
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoCard>(level->modalObject));
    stage.closeCard(*level);

    // A first message naming the ward: the start opens no card; one naming
    // the lobby opens it and moves on at once.
    level = start({clickOn("Click the ward.", "room 3 2"), plain("Next.")});
    ASSERT_TRUE(level);
    // With skipLobbyAtStart off, initComplete runs the start again. A ward target opens no card,
    // while a target on the lobby at cell (4, 2) opens its card and moves currentMsg to 1.
    level->skipLobbyAtStart = false;
    level->initComplete();
    EXPECT_FALSE(level->modalObject);
    level->tutorialMessages[0] = {clickOn("Click the lobby.", "room 4 2"), plain("Next.")};
    level->currentMsg = 0;
    level->initComplete();
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoCard>(level->modalObject));
    EXPECT_EQ(level->currentMsg, 1);
}

}  // namespace
