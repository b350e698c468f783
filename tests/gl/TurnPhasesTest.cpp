#include <gtest/gtest.h>

#include "gl/HospitalFixture.hpp"
#include "velmora/gl/TurnPhases.hpp"

namespace quillory_test {
namespace {

using velmora::gl::TurnPhases;

class TurnPhasesTest : public HospitalFixture {};

// The scene's pace: one phase a step, the views told of each new phase
// before it is performed, and no step past the return to ACTION.
TEST_F(TurnPhasesTest, OneStepAdvancesAndPerformsOnePhase) {
    auto hospital = newHospital();
    hospital->init();
    ASSERT_TRUE(hospital->passAction());
    const TurnPhases turn(*hospital);
    std::vector<Phases> seen;
    int queueWhenNewWasShown = -1;
    for (Phases phase = Phases::ACTION; seen.empty() || TurnPhases::continuesAfter(phase);) {
        phase = turn.step([&](Phases advanced) {
            seen.push_back(advanced);
            EXPECT_EQ(hospital->getPhase(), advanced);
            if (advanced == Phases::NEW) queueWhenNewWasShown = hospital->getPatientQueue().getQueueSize();
        });
        EXPECT_EQ(phase, hospital->getPhase());
    }
    EXPECT_EQ(seen, (std::vector<Phases>{Phases::HEAL, Phases::MOVE, Phases::SICK, Phases::NEW, Phases::ACTION}));
    // NEW was shown before its arrivals came.
    EXPECT_EQ(queueWhenNewWasShown, 4);
    EXPECT_EQ(hospital->getPatientQueue().getQueueSize(), 8);
    EXPECT_TRUE(hospital->canAct());
    EXPECT_EQ(hospital->getTurnNumber(), 1);
}

TEST_F(TurnPhasesTest, TheRestOfTheTurnAtOnceNamesEachPhasePerformed) {
    auto hospital = newHospital();
    hospital->init();
    ASSERT_TRUE(hospital->passAction());
    std::vector<Phases> performed;
    TurnPhases(*hospital).finish([&](Phases phase) { performed.push_back(phase); });
    EXPECT_EQ(performed, (std::vector<Phases>{Phases::HEAL, Phases::MOVE, Phases::SICK, Phases::NEW}));
    EXPECT_EQ(hospital->getPhase(), Phases::ACTION);
    EXPECT_EQ(hospital->getPatientQueue().getQueueSize(), 8);
}

// A level that forces its win at turn T is won by the action taken in turn
// T, at the first step after it, whatever the cures; before that action,
// and without a forced turn, nothing is marked.
TEST_F(TurnPhasesTest, TheActionOfTheForcedTurnWinsAtTheFirstStep) {
    struct Case {
        int forcedTurnToWin;
        int endsAfterActions;  // 0: not within the five actions played
    };
    for (const Case c : {Case{-1, 0}, Case{0, 1}, Case{2, 3}, Case{4, 5}, Case{9, 0}}) {
        SCOPED_TRACE(c.forcedTurnToWin);
        auto hospital = quietHospital();
        const TurnPhases turn(*hospital);
        int actions = 0;
        std::vector<Phases> performed;
        while (actions < 5 && hospital->getPhase() != Phases::GAMEOVER) {
            ASSERT_TRUE(hospital->passAction());
            ++actions;
            turn.actionTaken(c.forcedTurnToWin);
            EXPECT_EQ(hospital->getEndCondition().gameWon(), actions == c.endsAfterActions);
            performed.clear();
            turn.finish([&](Phases phase) { performed.push_back(phase); });
        }
        if (c.endsAfterActions == 0) {
            EXPECT_EQ(hospital->getPhase(), Phases::ACTION);
            EXPECT_EQ(actions, 5);
            continue;
        }
        EXPECT_EQ(actions, c.endsAfterActions);
        EXPECT_EQ(hospital->getPhase(), Phases::GAMEOVER);
        EXPECT_TRUE(performed.empty()) << "no phase of the winning turn is performed";
        EXPECT_EQ(hospital->getCureCount(), 0);
        EXPECT_EQ(hospital->getTurnNumber(), c.forcedTurnToWin + 1);
    }
}

}  // namespace
}  // namespace quillory_test
