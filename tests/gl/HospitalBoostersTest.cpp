/*
 * Checks boosters on a 5 x 5 board. Area boosters add cure rate or capacity to the wards they
 * cover, and replacing a booster takes its effect back. When a ward loses a bed, its newest
 * patient is sent away through the hospital's callbacks. Hospital-wide boosters move the death
 * limit, queue leeway and paramedic count. Each test builds a quietHospital, places rooms with
 * placeRoom and calls finishTurn between placements, because each turn allows one action.
 */
#include <gtest/gtest.h>

#include "gl/HospitalFixture.hpp"

namespace quillory_test {
namespace {

using velmora::gl::PatientList;
using velmora::gl::RoomPlacement;

using HospitalBoosters = HospitalFixture;

// Hospital-wide boosters need no shape, so the shape defaults to nullopt.
std::shared_ptr<Booster> booster(BoostType type, std::optional<BoostShape> shape = std::nullopt) {
    return std::make_shared<Booster>(type, shape);
}

// Both orders of the set-up list must give the same result: RED's capacity 1 plus 1 from the
// adjacent booster equals 2. This shows the effect is neither applied twice nor missed, whichever
// room arrives first.
TEST_F(HospitalBoosters, ACoveredWardCarriesTheEffectOnceWhicheverCameFirst) {
    for (const bool boosterFirst : {true, false}) {
        auto ward = std::make_shared<Ward>(DiseaseType::RED);
        auto capacity = booster(BoostType::CAPACITY, BoostShape::ADJACENT);
        const RoomPlacement wardAt{3, 3, ward};
        const RoomPlacement boosterAt{3, 2, capacity};
        auto hospital = quietHospital(boosterFirst ? std::vector<RoomPlacement>{boosterAt, wardAt}
                                                   : std::vector<RoomPlacement>{wardAt, boosterAt});
        EXPECT_EQ(ward->getCapacity(), 2) << boosterFirst;
        EXPECT_EQ(ward->getEffectiveCapacity(), 2) << boosterFirst;
    }
}

TEST_F(HospitalBoosters, PlacingAndReplacingAreaBoosters) {
    auto red = std::make_shared<Ward>(DiseaseType::RED);
    auto green = std::make_shared<Ward>(DiseaseType::GREEN);
    auto hospital = quietHospital({{4, 1, red}, {4, 3, green}});
    // A cure-rate booster covering its whole column.
    ASSERT_TRUE(hospital->placeRoom(3, 2, booster(BoostType::CURERATE, BoostShape::ROWANDCOL)));
    EXPECT_EQ(red->getCureRate(), 5);  // (4, 1) is neither in row 2 nor column 3
    // placeRoom used up this turn's action, so the phases must run back to ACTION before the next
    // placement.
    finishTurn(*hospital);
    ASSERT_TRUE(hospital->placeRoom(3, 1, booster(BoostType::CURERATE, BoostShape::ROW)));
    // The ROW booster at (3, 1) covers row 1, so RED at (4, 1) gets 5 + 3 = 8. GREEN at (4, 3)
    // keeps its base rate of 2.
    EXPECT_EQ(red->getCureRate(), 8);
    EXPECT_EQ(red->getEffectiveCureRate(), 8);
    EXPECT_EQ(green->getCureRate(), 2);
    finishTurn(*hospital);
    // Replacing the booster takes its effect back.
    ASSERT_TRUE(hospital->placeRoom(3, 1, booster(BoostType::CAPACITY, BoostShape::ROW)));
    // The cure-rate bonus is withdrawn, bringing RED back to 5. The new CAPACITY booster in the
    // same row gives 1 + 1 = 2 beds.
    EXPECT_EQ(red->getCureRate(), 5);
    EXPECT_EQ(red->getCapacity(), 2);
}

// Two ADJACENT cure-rate boosters above and below (3, 2) stack: 2 + 3 + 3 = 8. Replacing the one
// at (3, 3) with a ward leaves 2 + 3 = 5.
TEST_F(HospitalBoosters, TwoCureRateBoostersOnOneWard) {
    auto ward = std::make_shared<Ward>(DiseaseType::GREEN);
    auto hospital = quietHospital({{3, 1, booster(BoostType::CURERATE, BoostShape::ADJACENT)},
                                   {3, 3, booster(BoostType::CURERATE, BoostShape::ADJACENT)},
                                   {3, 2, ward}});
    EXPECT_EQ(ward->getCureRate(), 8);
    ASSERT_TRUE(hospital->placeRoom(3, 3, std::make_shared<Ward>(DiseaseType::RED)));
    EXPECT_EQ(ward->getCureRate(), 5);
}

// SUPERCURE adds 6 to the cure rate and takes away one bed. BLUE goes to 2 + 6 = 8 and from 2 beds
// to 1. The second-admitted patient no longer fits and ends up at the front of the queue.
TEST_F(HospitalBoosters, DiagnosticsBoosterTakesABedAndSendsTheNewestPatientAway) {
    auto blue = std::make_shared<Ward>(DiseaseType::BLUE);
    auto hospital = quietHospital({{3, 3, blue}});
    auto first = patient(*hospital, DiseaseType::BLUE);
    auto newest = patient(*hospital, DiseaseType::BLUE);
    blue->addPatient(first);
    blue->addPatient(newest);
    int kicked = 0;
    hospital->patientKickedToQueue = [&](const std::shared_ptr<Room>& from, const std::shared_ptr<Patient>& p) {
        ++kicked;
        EXPECT_EQ(from, blue);
        EXPECT_EQ(p, newest);
    };
    ASSERT_TRUE(hospital->placeRoom(3, 2, booster(BoostType::SUPERCURE, BoostShape::ADJACENT)));
    EXPECT_EQ(kicked, 1);
    EXPECT_EQ(blue->getEffectiveCureRate(), 8);
    EXPECT_EQ(blue->getEffectiveCapacity(), 1);
    EXPECT_EQ(blue->getPatients(), PatientList{first});
    EXPECT_EQ(hospital->getPatientQueue().first(), newest);
}

// The adjacent capacity booster gives BLUE 2 + 1 = 3 beds. Each patient is pushed to the front of
// admitted, so admitted.front() is always the newest.
TEST_F(HospitalBoosters, CapacityBoosterReplacedSendsTheNewestPatientAway) {
    auto blue = std::make_shared<Ward>(DiseaseType::BLUE);
    auto other = std::make_shared<Ward>(DiseaseType::BLUE);
    auto hospital =
        quietHospital({{3, 2, booster(BoostType::CAPACITY, BoostShape::ADJACENT)}, {3, 3, blue}, {0, 0, other}});
    ASSERT_EQ(blue->getEffectiveCapacity(), 3);
    PatientList admitted;
    for (int i = 0; i < 3; ++i) {
        admitted.push_front(patient(*hospital, DiseaseType::BLUE));
        blue->addPatient(admitted.front());
    }
    std::shared_ptr<Room> movedTo;
    hospital->patientMovedRoomToRoom = [&](const std::shared_ptr<Room>&, const std::shared_ptr<Room>& to,
                                           const std::shared_ptr<Patient>& p) {
        movedTo = to;
        EXPECT_EQ(p, admitted.front());
    };
    // Replacing the booster drops BLUE to 2 beds. The newest patient moves to the other BLUE ward,
    // which has a free bed, rather than to the queue.
    ASSERT_TRUE(hospital->placeRoom(3, 2, std::make_shared<Ward>(DiseaseType::RED)));
    EXPECT_EQ(movedTo, other);
    EXPECT_EQ(blue->getNumPatients(), 2);
    EXPECT_EQ(admitted.front()->getCurrentWard(), other.get());
}

// DEATHCAP adds 1 to the death limit, WAITING adds 2 to queue leeway and STABILISEQUEUE adds 4
// paramedics. The shape makes no difference: ROW and nullopt count the same.
TEST_F(HospitalBoosters, HospitalWideBoostersOnPlacingAndReplacing) {
    struct Case {
        BoostType type;
        std::function<int(Hospital&)> read;
        int before, placed;
    };
    const std::vector<Case> cases{
        {BoostType::DEATHCAP, [](Hospital& h) { return h.getEndCondition().getNumPatsToKill(); }, 10, 11},
        {BoostType::WAITING, [](Hospital& h) { return h.getPatientQueue().getQueueLeeway(); }, 0, 2},
        {BoostType::STABILISEQUEUE, [](Hospital& h) { return h.getPatientQueue().getNumParamedics(); }, 0, 4},
    };
    for (const auto& c : cases) {
        auto hospital = quietHospital();
        EXPECT_EQ(c.read(*hospital), c.before);
        ASSERT_TRUE(hospital->placeRoom(3, 2, booster(c.type, BoostShape::ROW)));
        EXPECT_EQ(c.read(*hospital), c.placed);
        finishTurn(*hospital);
        ASSERT_TRUE(hospital->placeRoom(3, 1, booster(c.type)));
        // A second booster doubles the change. For example, WAITING gives 0 + 2 * (2 - 0) = 4.
        // Replacing the first booster with a ward takes one share back.
        EXPECT_EQ(c.read(*hospital), c.before + 2 * (c.placed - c.before));
        finishTurn(*hospital);
        ASSERT_TRUE(hospital->placeRoom(3, 2, std::make_shared<Ward>(DiseaseType::RED)));
        EXPECT_EQ(c.read(*hospital), c.placed);
    }
}

// applyBoosterEffectsTo previews the cell (3, 2) on a ward that has not been placed. The ward
// gains every covering booster's effect but gets no parent. GREEN's rate becomes 2 + 3 = 5 from
// the ADJACENT booster at (3, 1).
TEST_F(HospitalBoosters, PreviewAppliesEveryCoveringBoosterToAnUnplacedWard) {
    auto hospital = quietHospital({{3, 1, booster(BoostType::CURERATE, BoostShape::ADJACENT)},
                                   {2, 3, booster(BoostType::CAPACITY, BoostShape::DIAGONALS)},
                                   {3, 3, booster(BoostType::CAPACITY, BoostShape::COLUMN)}});
    auto dragged = std::make_shared<Ward>(DiseaseType::GREEN);
    hospital->applyBoosterEffectsTo(3, 2, dragged);
    EXPECT_EQ(dragged->getCureRate(), 5);
    EXPECT_EQ(dragged->getCapacity(), 3);  // DIAGONALS from (2, 3) and COLUMN from (3, 3)
    EXPECT_EQ(dragged->getParent(), nullptr);
    // setDefaultValues clears the first preview. No booster covers (0, 0), so capacity returns to
    // GREEN's base of 1.
    dragged->setDefaultValues();
    hospital->applyBoosterEffectsTo(0, 0, dragged);
    EXPECT_EQ(dragged->getCapacity(), 1);
    // A room that is not a ward receives nothing (and nothing fails).
    hospital->applyBoosterEffectsTo(3, 2, std::make_shared<Room>());
}

TEST_F(HospitalBoosters, HealPhaseCuresCountsAndCallsBack) {
    auto red = std::make_shared<Ward>(DiseaseType::RED);
    auto empty = std::make_shared<Ward>(DiseaseType::GREEN);
    auto hospital = quietHospital({{3, 2, red}, {0, 0, empty}});
    // RED has 1 bed, so this makes 3 and both patients fit. With RED's cure rate of 5, soon
    // (health 4) is the patient the heal is predicted to cure, and later goes from 2 to 7.
    red->increaseCapacity(2);
    auto soon = patient(*hospital, DiseaseType::RED, 4);
    auto later = patient(*hospital, DiseaseType::RED, 2);
    red->addPatient(soon);
    red->addPatient(later);
    int calls = 0, emptyCalls = 0;
    red->afterCuring = [&] { ++calls; };
    empty->afterCuring = [&] { ++emptyCalls; };
    EXPECT_EQ(hospital->getPredictedCured(), 1);
    // passAction uses up the action and advancePhase moves to HEAL. performPhase then runs the
    // heal, which calls afterCuring on every ward, including the empty one.
    ASSERT_TRUE(hospital->passAction());
    hospital->advancePhase();
    ASSERT_EQ(hospital->getPhase(), Phases::HEAL);
    hospital->performPhase();
    EXPECT_EQ(hospital->getCureCount(), 1);
    EXPECT_EQ(red->getPatients(), PatientList{later});
    EXPECT_EQ(later->getHealth(), 7);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(emptyCalls, 1);
}

}  // namespace
}  // namespace quillory_test
