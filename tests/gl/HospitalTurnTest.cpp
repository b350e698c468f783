/*
 * Tests drive `Hospital` through its turn cycle and check its end-of-game rules. `passAction`
 * leaves the ACTION phase, and the tests then alternate `advancePhase` and `performPhase` through
 * HEAL, MOVE, SICK and NEW back to ACTION. End conditions are checked when the phase advances,
 * which switches the game to GAMEOVER. The fixture's transport records every reported event, and
 * the tests read it to check that a game sends exactly one win or loss.
 */
#include <gtest/gtest.h>

#include "gl/HospitalFixture.hpp"

namespace quillory_test {
namespace {

using velmora::gl::PatientList;

class HospitalTurn : public HospitalFixture {
protected:
    // Lists the action name of each hit the fixture's transport recorded, in order, so tests can
    // compare the whole sequence or just the last event.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& hit : transport->hits) out.push_back(hit.action);
        return out;
    }
    int endEvents() const {
        int n = 0;
        // Each bool adds 0 or 1, so this counts the hits whose action is "win" or "loss".
        for (const auto& hit : transport->hits) n += hit.action == "win" || hit.action == "loss";
        return n;
    }

    // A ward holding one patient that the next heal cures.
    std::shared_ptr<Hospital> hospitalAboutToCure() {
        auto ward = std::make_shared<Ward>(DiseaseType::RED);
        auto hospital = quietHospital({{3, 2, ward}});
        ward->addPatient(patient(*hospital, DiseaseType::RED, 8));
        return hospital;
    }
};

TEST_F(HospitalTurn, AfterAnActionThePhasesRunBackToAction) {
    auto hospital = newHospital();
    hospital->init();
    std::vector<Phases> seen;
    // The action must be accepted first; after it, the first advance lands on HEAL.
    ASSERT_TRUE(hospital->passAction());
    EXPECT_EQ(hospital->getTurnNumber(), 1);
    // Advancing before performing records ACTION when it comes round, but its work is not run
    // here.
    for (;;) {
        hospital->advancePhase();
        seen.push_back(hospital->getPhase());
        if (hospital->getPhase() == Phases::ACTION) break;
        hospital->performPhase();
    }
    EXPECT_EQ(seen, (std::vector<Phases>{Phases::HEAL, Phases::MOVE, Phases::SICK, Phases::NEW, Phases::ACTION}));
    EXPECT_EQ(hospital->getPatientQueue().getQueueSize(), 8);  // four more arrived in NEW
    EXPECT_TRUE(hospital->canAct());
    // A full cycle back to ACTION leaves the turn count at 1.
    EXPECT_EQ(hospital->getTurnNumber(), 1);
}

TEST_F(HospitalTurn, PerformInTheActionPhaseRunsTheActionWork) {
    auto hospital = quietHospital();
    // A fresh quiet hospital starts in ACTION, and running that phase's work neither changes the
    // turn nor uses up the action.
    hospital->performPhase();
    EXPECT_EQ(hospital->getTurnNumber(), 1);
    EXPECT_TRUE(hospital->canAct());
}

TEST_F(HospitalTurn, CureTargetReachedInHealEndsTheGameAtTheNextAdvance) {
    auto hospital = hospitalAboutToCure();
    // A target of one cure makes the single heal reach it.
    hospital->getEndCondition().setNumPatsToCure(1);
    // This queued patient shows whether any later phase ran: its health and the queue size would
    // otherwise change.
    auto waiting = patient(*hospital, DiseaseType::GREEN, 3);
    hospital->getPatientQueue().push(waiting);
    ASSERT_TRUE(hospital->passAction());
    hospital->advancePhase();
    hospital->performPhase();
    EXPECT_EQ(hospital->getCureCount(), 1);
    EXPECT_EQ(hospital->getPhase(), Phases::HEAL);  // nothing ends during the work
    EXPECT_EQ(endEvents(), 0);
    // The end check happens on advance, not during HEAL's work.
    hospital->advancePhase();
    EXPECT_EQ(hospital->getPhase(), Phases::GAMEOVER);
    // Performing GAMEOVER is what reports the "win".
    hospital->performPhase();
    // MOVE, SICK and NEW never ran.
    EXPECT_EQ(waiting->getHealth(), 3);
    EXPECT_EQ(hospital->getPatientQueue().getQueueSize(), 1);
    EXPECT_EQ(events().back(), "win");
    EXPECT_EQ(endEvents(), 1);
    EXPECT_FALSE(hospital->canAct());
    EXPECT_FALSE(hospital->passAction());
}

TEST_F(HospitalTurn, BothTargetsAtOnceIsAWin) {
    auto hospital = hospitalAboutToCure();
    hospital->getEndCondition().setNumPatsToCure(1);
    // A health-1 patient waiting with a kill target of 1 would lose the game in SICK, but the cure
    // target is met first.
    hospital->getPatientQueue().push(patient(*hospital, DiseaseType::GREEN, 1));
    hospital->getEndCondition().setNumPatsToKill(1);
    ASSERT_TRUE(hospital->passAction());
    finishTurn(*hospital);
    // Cured in HEAL: the game ends before the SICK phase could kill anyone.
    EXPECT_EQ(hospital->getPhase(), Phases::GAMEOVER);
    EXPECT_EQ(hospital->getDeathCount(), 0);

    // This second hospital meets both targets at the same advance.
    auto both = hospitalAboutToCure();
    both->getEndCondition().setNumPatsToCure(1);
    ASSERT_TRUE(both->passAction());
    both->advancePhase();
    both->performPhase();
    // With zero deaths, a kill target of 0 is already met.
    both->getEndCondition().setNumPatsToKill(0);  // reached as well
    both->advancePhase();
    EXPECT_EQ(both->getPhase(), Phases::GAMEOVER);
    EXPECT_TRUE(both->getEndCondition().gameWon());
    EXPECT_EQ(events().back(), "win");
}

TEST_F(HospitalTurn, DeathsEndTheGameAsLost) {
    auto hospital = quietHospital();
    // Two health-1 patients waiting with a kill target of 2.
    hospital->getEndCondition().setNumPatsToKill(2);
    hospital->getPatientQueue().push(patient(*hospital, DiseaseType::RED, 1));
    hospital->getPatientQueue().push(patient(*hospital, DiseaseType::BLUE, 1));
    ASSERT_TRUE(hospital->passAction());
    std::vector<Phases> seen;
    for (;;) {
        hospital->advancePhase();
        seen.push_back(hospital->getPhase());
        // Stops on either ACTION or GAMEOVER so that an ended game leaves the loop.
        if (hospital->getPhase() == Phases::ACTION || hospital->getPhase() == Phases::GAMEOVER) break;
        hospital->performPhase();
    }
    EXPECT_EQ(seen, (std::vector<Phases>{Phases::HEAL, Phases::MOVE, Phases::SICK, Phases::GAMEOVER}));
    // Reads as turn 1, no cures and two deaths.
    EXPECT_EQ(hospital->getStateDescriptor(), "t=1; c=0; d=2");
    EXPECT_EQ(events().back(), "loss");
    EXPECT_EQ(endEvents(), 1);
}

TEST_F(HospitalTurn, ForcedWinStopsActionsAtOnceAndEndsAsWon) {
    auto hospital = quietHospital();
    // Forcing the win blocks actions at once, before any advance.
    hospital->getEndCondition().setForceWin(true);
    EXPECT_FALSE(hospital->canAct());
    EXPECT_FALSE(hospital->passAction());
    hospital->advancePhase();
    EXPECT_EQ(hospital->getPhase(), Phases::GAMEOVER);
    EXPECT_EQ(events().back(), "win");
}

TEST_F(HospitalTurn, LeavingReportsOncePerCallUntilTheEnd) {
    auto hospital = quietHospital();
    hospital->leaveGame();
    hospital->leaveGame();
    // "launch" and "start" come from the fixture's setup, and each `leaveGame` call while the game
    // runs adds one "leave".
    EXPECT_EQ(events(), (std::vector<std::string>{"launch", "start", "leave", "leave"}));
    EXPECT_EQ(transport->hits.back().label, "TEST");
    // A kill target of 0 is met at the next advance, so the game ends as lost.
    hospital->getEndCondition().setNumPatsToKill(0);
    hospital->advancePhase();
    ASSERT_EQ(hospital->getPhase(), Phases::GAMEOVER);
    hospital->leaveGame();
    // Leaving after GAMEOVER adds no event.
    EXPECT_EQ(events(), (std::vector<std::string>{"launch", "start", "leave", "leave", "loss"}));
}

TEST_F(HospitalTurn, AWholeGameSendsExactlyOneEndEvent) {
    auto hospital = newHospital("one end event");
    hospital->init();
    int turns = 0;
    // The 200-turn cap makes a game that never ends fail here instead of hanging.
    while (hospital->getPhase() != Phases::GAMEOVER && turns < 200) {
        ASSERT_TRUE(hospital->passAction());
        finishTurn(*hospital);
        ++turns;
    }
    EXPECT_EQ(hospital->getPhase(), Phases::GAMEOVER);
    // Left alone, this game ends lost after at least ten deaths.
    EXPECT_GE(hospital->getDeathCount(), 10);
    EXPECT_EQ(endEvents(), 1);
    EXPECT_EQ(events().back(), "loss");
    hospital->leaveGame();
    EXPECT_EQ(events().back(), "loss");
}

TEST_F(HospitalTurn, ActionCallbackSeesTheNewTurnAndMayStillAct) {
    auto hospital = quietHospital();
    // The action cures this queued patient, so the cure count is 1 inside the callback.
    auto cured = patient(*hospital, DiseaseType::RED, 9);
    hospital->getPatientQueue().push(cured);
    int calls = 0;
    // The callback runs inside `passAction`, after the action's work but before the action is used
    // up, so `canAct` is still true there.
    hospital->onActionPerformed = [&] {
        ++calls;
        EXPECT_EQ(hospital->getTurnNumber(), 1);
        EXPECT_EQ(hospital->getCureCount(), 1);
        EXPECT_TRUE(hospital->canAct());
    };
    ASSERT_TRUE(hospital->passAction());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(hospital->canAct());
    // An empty handler puts the do-nothing default back.
    hospital->onActionPerformed = nullptr;
    finishTurn(*hospital);
    // The next turn's action is accepted, and the cleared handler leaves `calls` at 1.
    EXPECT_TRUE(hospital->passAction());
    EXPECT_EQ(calls, 1);
}

TEST_F(HospitalTurn, PredictedCuresAndPredictionsBeforeEveryPhase) {
    auto green = std::make_shared<Ward>(DiseaseType::GREEN);
    auto hospital = quietHospital({{3, 2, green}});
    auto inWard = patient(*hospital, DiseaseType::GREEN, 7);
    green->addPatient(inWard);
    auto waiting = patient(*hospital, DiseaseType::GREEN, 5);
    hospital->getPatientQueue().push(waiting);
    // Only the ward patient (health 7) is predicted cured.
    EXPECT_EQ(hospital->getPredictedCured(), 1);
    ASSERT_TRUE(hospital->passAction());
    hospital->advancePhase();  // predictions: the ward frees its bed in HEAL
    EXPECT_TRUE(waiting->willMoveIntoRoom());
    EXPECT_EQ(waiting->getPredictedHealth(), 5);
    hospital->performPhase();
    // After HEAL frees the bed, MOVE puts the waiting patient into the green ward.
    hospital->advancePhase();
    hospital->performPhase();
    EXPECT_EQ(waiting->getCurrentWard(), green.get());
}

}  // namespace
}  // namespace quillory_test
