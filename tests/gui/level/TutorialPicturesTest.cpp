// Renders the tutorial display for looking at: tutorial_*.png in the working
// directory (the build tree under ctest).

#include <gtest/gtest.h>

#include "Pictures.hpp"
#include "gui/level/LevelTestSupport.hpp"
#include "velmora/gui/Popup.hpp"

namespace {

using velmora::gl::levels::ForcedAction;
using velmora::gl::levels::TutorialMessage;
using velmora::gui::scenes::Level;

// One stage serves every picture in a test, while show launches a fresh copy of the gates level
// each time, so no message or forced action from an earlier picture carries over.
class TutorialPicturesTest : public testing::Test {
protected:
    // The gates board showing one message and forced action, the marker
    // grown in (and pulsing).
    std::shared_ptr<Level> show(TutorialMessage message, std::optional<ForcedAction> forced = std::nullopt) {
        // A failed launch gives null, which show hands straight back without touching any tutorial
        // field.
        auto level = stage.launch("levels/tut/tutorial_gates.xml");
        if (!level) return nullptr;
        // Turn 0 gets the given message followed by a filler, so the shown message is not the
        // turn's last one unless the filler is popped below.
        level->tutorialMessages = {{0, {std::move(message), level_test::message("(one more message)")}}};
        level->currentMsg = 0;
        // Forced actions loaded from the level file are dropped, so only the one passed here can
        // apply.
        level->forcedActions.clear();
        if (forced) {
            // The forced action applies while the turn's last message shows.
            level->tutorialMessages[0].pop_back();
            level->forcedActions[0] = *forced;
        }
        level->tutorialMessageLast = {};
        // setTutorialMessage reads the messages, currentMsg and forced actions set above, so it
        // has to come after all of them.
        level->setTutorialMessage();
        return level;
    }
    void snap(const std::string& name) {
        // 0.7 seconds lets the marker grow in before the picture is taken, so each picture catches
        // it mid-pulse rather than at zero size.
        stage.seconds(0.7);
        test_pictures::write(*stage.run.driver, "tutorial_" + name + ".png");
    }
    // Presses at the centre of the view's rect in level coordinates, then moves one pixel so a
    // drag is under way when the next snap is taken; the caller releases it afterwards.
    void pressOn(const Level& level, const platform::display::DisplayObject& view) {
        const auto r = view.getRect(&level);
        stage.press(r.x + r.width / 2, r.y + r.height / 2);
        stage.move(r.x + r.width / 2 + 1, r.y + r.height / 2);
    }

    level_test::LevelStage stage;
};

TEST_F(TutorialPicturesTest, SpotlightsAndMarkers) {
    show(level_test::message(
        TutorialMessage::rewriteText("Patients wait in the **queue**. The longer they wait, the sicker they get."),
        "queue"));
    snap("queue_spotlight");
    show(level_test::message(TutorialMessage::rewriteText("These are the rooms you can build: your **hand**."),
                             "tableau"));
    snap("hand_spotlight");
    auto level = show(level_test::message(
        TutorialMessage::rewriteText("__Click__ the **red ward** to see what it does."), "room", 3, 2, "room 3 2"));
    snap("room_spotlight_and_click");
    show(level_test::message(TutorialMessage::rewriteText("__Click__ the patient at the front of the queue."),
                             std::nullopt, std::nullopt, std::nullopt, "patient 0"));
    snap("patient_click");
    show(level_test::message(TutorialMessage::rewriteText("Draw a new hand of rooms.")), ForcedAction::draw());
    snap("forced_draw");

    // The message says third patient for cure(2), so the patient index counts from zero.
    level = show(level_test::message(TutorialMessage::rewriteText("Cure the third patient.")), ForcedAction::cure(2));
    snap("forced_cure_icon");
    pressOn(*level, *level->cureActionSprite);
    snap("forced_cure_patient");
    // Ending the press at the corner finishes the drag before the next show launches a new level.
    stage.release(0, 0);

    level = show(level_test::message(TutorialMessage::rewriteText("Build a hallway here.")),
                 ForcedAction::hallway(false, 5, 4));
    snap("forced_hallway_icon");
    pressOn(*level, *level->buildHallwaySprite);
    snap("forced_hallway_edge");
    stage.release(0, 0);

    level = show(level_test::message(TutorialMessage::rewriteText("Build this room next to the ward.")),
                 ForcedAction::build(1, 2, 3));
    snap("forced_build_hand_room");
    pressOn(*level, *level->tableau->getChildAt(2));
    snap("forced_build_cell");
    stage.release(0, 0);
}

TEST_F(TutorialPicturesTest, TheTourEndsWithItsFinalMessages) {
    auto level = stage.launch("levels/tut/tutorial_tour.xml");
    ASSERT_TRUE(level);
    // With forcedTurnToWin at 0, the first action taken wins the game.
    level->forcedTurnToWin = 0;
    // Turn 0's messages are removed so no panel stands in the way of the draw below.
    level->tutorialMessages.erase(0);
    level->forcedActions.clear();
    stage.closeCard(*level);
    // drawRooms spends turn 0's action; the game is won from here, and the messages set next
    // belong to the turn it ends on.
    ASSERT_TRUE(level->drawRooms());
    level->tutorialMessages[1] = {level_test::message("You won! This is the last turn's first message."),
                                  level_test::message("And the second.")};
    // Three seconds covers the phases of the winning turn, after which the first final message is
    // on screen.
    stage.seconds(3);
    snap("final_message");
}

}  // namespace
