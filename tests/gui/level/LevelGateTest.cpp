// Which of the player's actions a tutorial turn lets through: every gated
// operation against each state of the turn's gate.

#include <gtest/gtest.h>

#include "gui/level/LevelTestSupport.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPatientQueue.hpp"
#include "velmora/gui/GuiRoom.hpp"

namespace {

using level_test::LevelStage;
using platform::geom::Point;
using velmora::gl::levels::ForcedAction;
using velmora::gui::scenes::Action;
using velmora::gui::scenes::Level;

constexpr int N = 5;
const std::string GATES = "levels/tut/tutorial_gates.xml";

// The states of a turn's gate.
enum class Gate { BLOCKING, OTHER, WRONG_TARGET, RIGHT_TARGET, NONE };

// Gives each gate state a readable name for the scoped trace, so a failing check names both the
// operation and the gate it met.
const char* gateName(Gate gate) {
    switch (gate) {
        case Gate::BLOCKING:
            return "a message follows";
        case Gate::OTHER:
            return "another action is forced";
        case Gate::WRONG_TARGET:
            return "forced on another target";
        case Gate::RIGHT_TARGET:
            return "forced on this target";
        case Gate::NONE:
            return "nothing forced";
    }
    // Reached only for a value outside the enumerated states.
    return "";
}

// Scene position of the middle of a grid edge.
Point edgePoint(const Level& level, bool horizontal, int x, int y) {
    const double bx = level.hospital->x();
    const double by = level.hospital->y();
    if (horizontal) return Point(bx + (x + 0.5 - N / 2.0) * 175, by + (y - N / 2.0) * 175);
    return Point(bx + (x - N / 2.0) * 175, by + (y + 0.5 - N / 2.0) * 175);
}

Point patientPoint(const Level& level, int position) {
    // With no patient at that position the expectation fails and the origin is returned, so the
    // run goes on and the operation simply misses.
    auto patient = level.queuePatientAt(position);
    EXPECT_TRUE(patient) << "no patient at " << position;
    if (!patient) return Point(0, 0);
    auto queue = level.hospital->getGuiPatientQueue();
    // The patient's scene position is the sum of the hospital's, the queue's and its own offsets.
    return Point(level.hospital->x() + queue->x() + patient->x(), level.hospital->y() + queue->y() + patient->y());
}

std::shared_ptr<velmora::gui::GuiRoom> handRoom(const Level& level, int index) {
    // The tableau's first child is not a hand room, so hand index i is child i + 1.
    return std::dynamic_pointer_cast<velmora::gui::GuiRoom>(level.tableau->getChildAt(index + 1));
}

struct Row {
    const char* operation;
    // The forced action this operation is the target of, one of the same kind
    // on another target (none when the action has no target), another kind.
    ForcedAction right;
    std::optional<ForcedAction> wrong;
    ForcedAction other;
    // Runs the operation; whether it went through.
    std::function<bool(Level&)> run;
    // Whether it goes through with nothing forced (the play scene's answer).
    bool openWhenFree = true;
};

class LevelGateTest : public testing::Test {
protected:
    // Launches the gates level and wipes the file's own messages and forced actions so that only
    // the gate chosen here acts on turn 0. Returns null if the launch fails.
    std::shared_ptr<Level> prepare(Gate gate, const Row& row) {
        auto level = stage.launch(GATES);
        if (!level) return nullptr;
        level->tutorialMessages.clear();
        level->forcedActions.clear();
        level->currentMsg = 0;
        switch (gate) {
            case Gate::BLOCKING:
                // Two messages on turn 0, with the right action forced, leave a message still to
                // come, which holds every operation back.
                level->tutorialMessages[0] = {level_test::message("First."), level_test::message("Second.")};
                level->forcedActions[0] = row.right;
                break;
            case Gate::OTHER:
                level->forcedActions[0] = row.other;
                break;
            case Gate::WRONG_TARGET:
                // Only reached for rows that have a wrong target; the test loop skips this gate
                // otherwise.
                level->forcedActions[0] = *row.wrong;
                break;
            case Gate::RIGHT_TARGET:
                level->forcedActions[0] = row.right;
                break;
            case Gate::NONE:
                break;
        }
        return level;
    }

    LevelStage stage;
};

TEST_F(LevelGateTest, EachOperationOpensOnlyForItsForcedActionAndTarget) {
    // The test asserts these parameter values first, so a change in how ForcedAction::param
    // encodes a target shows up here rather than as a puzzling gate failure.
    const auto build42 = ForcedAction::build(1, 2, 3);
    ASSERT_EQ(build42.param(N), 42);
    const auto hallway29 = ForcedAction::hallway(true, 4, 5);
    const auto hallway30 = ForcedAction::hallway(false, 0, 0);
    ASSERT_EQ(hallway29.param(N), 29);
    ASSERT_EQ(hallway30.param(N), 30);
    const auto cure2 = ForcedAction::cure(2);
    const auto draw = ForcedAction::draw();

    const std::vector<Row> rows{
        {"drawRooms", draw, std::nullopt, build42, [](Level& l) { return l.drawRooms(); }},
        {"passTurn", draw, std::nullopt, draw, [](Level& l) { return l.passTurn(); }},
        {"cure patient 2", cure2, ForcedAction::cure(0), draw, [](Level& l) { return l.cure(patientPoint(l, 2)); }},
        {"getPatientAtPoint patient 2", cure2, ForcedAction::cure(0), draw,
         [](Level& l) { return l.getPatientAtPoint(patientPoint(l, 2)) == l.queuePatientAt(2); }},
        {"pickupCureSprite", cure2, std::nullopt, draw,
         [](Level& l) {
             l.pickupCureSprite();
             const bool held = l.currentAction == Action::CURE;
             // A refused pickup must leave the icon at its home point.
             if (!held) {
                 EXPECT_EQ(l.cureActionSprite->x(), l.cureActionPoint.x);
                 EXPECT_EQ(l.cureActionSprite->y(), l.cureActionPoint.y);
             }
             return held;
         }},
        {"pickupHallwaySprite", hallway29, std::nullopt, cure2,
         [](Level& l) {
             l.pickupHallwaySprite();
             const bool held = l.currentAction == Action::HALLWAY;
             if (!held) {
                 EXPECT_EQ(l.buildHallwaySprite->x(), l.buildHallwayPoint.x);
                 EXPECT_EQ(l.buildHallwaySprite->y(), l.buildHallwayPoint.y);
             }
             return held;
         }},
        {"selectRoom hand room 1", build42, ForcedAction::build(0, 2, 3), draw,
         [](Level& l) {
             l.selectRoom(handRoom(l, 1));
             return l.buildSelect != nullptr;
         }},
        {"placeOrReplace (2, 3)", build42, ForcedAction::build(1, 3, 3), draw,
         [](Level& l) {
             // Holds the room through Game's own selectRoom, which bypasses Level's gate, so only
             // the placement is put to the gate.
             l.Game::selectRoom(handRoom(l, 1));
             l.placeOrReplace(2, 3);
             return l.hospital->getObject()->getRoom(2, 3) != nullptr;
         }},
        {"placeRoom (2, 3)", build42, ForcedAction::build(1, 3, 3), draw,
         [](Level& l) { return l.placeRoom(2, 3, handRoom(l, 1)); }},
        {"buildHallway (4, 5)", hallway29, hallway30, build42,
         [](Level& l) { return l.buildHallway(edgePoint(l, true, 4, 5)); }},
        {"buildHallway vertical (0, 0)", hallway30, hallway29, draw,
         [](Level& l) { return l.buildHallway(edgePoint(l, false, 0, 0)); }},
    };

    for (const auto& row : rows) {
        for (const Gate gate : {Gate::BLOCKING, Gate::OTHER, Gate::WRONG_TARGET, Gate::RIGHT_TARGET, Gate::NONE}) {
            // A row with no other target of the same kind has no wrong-target gate to try.
            if (gate == Gate::WRONG_TARGET && !row.wrong) continue;
            // No file can force passing.
            if (gate == Gate::RIGHT_TARGET && std::string(row.operation) == "passTurn") continue;
            SCOPED_TRACE(std::string(row.operation) + ", " + gateName(gate));
            auto level = prepare(gate, row);
            ASSERT_TRUE(level);
            // An operation should pass only when it is the forced action on its own target, or
            // when nothing is forced and the play scene lets it through.
            const bool expected = gate == Gate::RIGHT_TARGET || (gate == Gate::NONE && row.openWhenFree);
            EXPECT_EQ(row.run(*level), expected);
            // A turn number above zero means the operation took a turn.
            const bool acted = level->hospital->getObject()->getTurnNumber() > 0;
            // What is refused takes no action and leaves no room held.
            if (!expected) {
                EXPECT_FALSE(acted);
                EXPECT_FALSE(level->buildSelect);
            }
        }
    }
}

// While a message is still to come, pressing an icon 40 units from its position does not pick it
// up; dragging to the origin and releasing leaves it at home, with no action held and no turn
// taken.
TEST_F(LevelGateTest, RefusedIconsJumpHomeUnderThePointer) {
    auto level = stage.launch(GATES);
    ASSERT_TRUE(level);
    level->tutorialMessages[0] = {level_test::message("First."), level_test::message("Second.")};
    stage.seconds(0.5);
    for (auto icon : {level->cureActionSprite, level->buildHallwaySprite}) {
        const auto home = Point(icon->x(), icon->y());
        stage.press(icon->x() + 40, icon->y() + 40);
        EXPECT_EQ(icon->x(), home.x);
        EXPECT_EQ(icon->y(), home.y);
        stage.move(0, 0);
        stage.release(0, 0);
        EXPECT_EQ(icon->x(), home.x);
        EXPECT_FALSE(level->currentAction);
    }
    EXPECT_EQ(level->hospital->getObject()->getTurnNumber(), 0);
}

TEST_F(LevelGateTest, ALevelWithoutTutorialDataPlaysFreelyAndBuildsHallwaysSilently) {
    auto level = stage.launch("levels/fixture/level_12.xml");
    ASSERT_TRUE(level);
    stage.closeCard(*level);
    // A file with no tutorial data forces nothing on turn 0.
    EXPECT_FALSE(level->getForcedAction(0));
    // The lobby of this level stands on cell (1, 3).
    EXPECT_TRUE(level->buildHallway(edgePoint(*level, true, 0, 3)));
    EXPECT_EQ(level->hospital->getObject()->getTurnNumber(), 1);
    // The hallway is built without playing the build_hallway sound.
    EXPECT_EQ(stage.sounds->count("build_hallway"), 0);
}

}  // namespace
