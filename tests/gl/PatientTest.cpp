/*
 * Tests a lone Patient with no hospital: starting health per colour, the cured and dead
 * thresholds, cure and sickness steps, stabilizing, vampire drain, predictions from queue and ward
 * state, cloning, debug text, random creation and cure actions. Counted wraps a patient whose
 * healed and hurt callbacks count their calls, so the tests can check when each callback fires.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RandomSteps.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/rooms/Ward.hpp"

using velmora::gl::DiseaseType;
using velmora::gl::Patient;
using velmora::gl::Random;
using velmora::gl::rooms::Ward;

namespace {

// A patient whose callbacks count their calls.
struct Counted {
    // The callbacks capture this, so copying would leave them counting into the old object. The
    // deleted copy constructor also prevents any implicit move.
    Counted(DiseaseType type, int health) : patient(std::make_shared<Patient>(nullptr, type)) {
        patient->setHealth(health);
        patient->onHealed = [this] { ++healed; };
        patient->onHurt = [this] { ++hurt; };
    }
    Counted(const Counted&) = delete;

    std::shared_ptr<Patient> patient;
    int healed = 0;
    int hurt = 0;
};

}  // namespace

TEST(Patient, StartingHealthPerColour) {
    const std::pair<DiseaseType, int> cases[] = {{DiseaseType::RED, 5},    {DiseaseType::GREEN, 7},
                                                 {DiseaseType::BLUE, 5},   {DiseaseType::YELLOW, 5},
                                                 {DiseaseType::PURPLE, 5}, {DiseaseType::BROWN, 4}};
    for (const auto& [type, health] : cases) {
        Patient patient(nullptr, type);
        EXPECT_EQ(patient.getHealth(), health);
        EXPECT_EQ(patient.getDiseaseType(), type);
        EXPECT_EQ(patient.getCurrentWard(), nullptr);
        EXPECT_FALSE(patient.willWait());
        EXPECT_FALSE(patient.getFeeding());
        EXPECT_FALSE(patient.isStabilized());
        EXPECT_FALSE(patient.getFollowedBy().has_value());
    }
}

// A patient is cured only above 8, so 8 is not cured and 9 is. It is dead at 0 or below.
TEST(Patient, CuredAboveEightDeadAtZero) {
    struct Case {
        int health;
        bool cured, dead;
    };
    const Case cases[] = {{8, false, false}, {9, true, false}, {1, false, false}, {0, false, true}, {-3, false, true}};
    for (const auto& c : cases) {
        Patient patient(nullptr, DiseaseType::RED);
        patient.setHealth(c.health);
        EXPECT_EQ(patient.isCured(), c.cured) << c.health;
        EXPECT_EQ(patient.isDead(), c.dead) << c.health;
    }
}

// A patient already cured at 9 returns true from cure, keeps its health and does not fire
// onHealed.
TEST(Patient, CureRaisesUnlessAlreadyCured) {
    {
        Counted c(DiseaseType::RED, 9);
        EXPECT_TRUE(c.patient->cure(3));
        EXPECT_EQ(c.patient->getHealth(), 9);
        EXPECT_EQ(c.healed, 0);
    }
    {
        Counted c(DiseaseType::RED, 1);
        EXPECT_TRUE(c.patient->cure(9));
        EXPECT_EQ(c.patient->getHealth(), 10);  // never clamped
        EXPECT_EQ(c.healed, 1);
    }
    {
        Counted c(DiseaseType::RED, 3);
        // 3 plus 1 gives 4: cure returns false but still fires onHealed.
        EXPECT_FALSE(c.patient->cure(1));
        EXPECT_EQ(c.patient->getHealth(), 4);
        EXPECT_EQ(c.healed, 1);
    }
}

// update is the sickness step: it takes 1 and fires onHurt, unless the patient is dead.
TEST(Patient, SicknessStep) {
    {
        Counted c(DiseaseType::RED, 0);
        c.patient->stabilize();
        c.patient->update();
        EXPECT_EQ(c.patient->getHealth(), 0);
        EXPECT_EQ(c.hurt, 0);
        EXPECT_TRUE(c.patient->isStabilized());  // a dead patient is left as it is
    }
    {
        Counted c(DiseaseType::RED, 3);
        c.patient->update();
        EXPECT_EQ(c.patient->getHealth(), 2);
        EXPECT_EQ(c.hurt, 1);
    }
    {
        Counted c(DiseaseType::RED, 3);
        c.patient->stabilize();
        c.patient->update();
        // A stabilized patient keeps its health, but onHurt still fires and the stabilization is
        // used up.
        EXPECT_EQ(c.patient->getHealth(), 3);
        EXPECT_EQ(c.hurt, 1);
        EXPECT_FALSE(c.patient->isStabilized());
    }
}

// A bite on a stabilized patient keeps its health and its flag, so the following sickness step is
// also saved. onHurt fires for both.
TEST(Patient, DrainKeepsTheSaveForTheSicknessStep) {
    Counted c(DiseaseType::RED, 3);
    c.patient->stabilize();
    c.patient->bitByVampire();
    EXPECT_EQ(c.patient->getHealth(), 3);
    EXPECT_TRUE(c.patient->isStabilized());
    EXPECT_EQ(c.hurt, 1);
    c.patient->update();
    EXPECT_EQ(c.patient->getHealth(), 3);
    EXPECT_EQ(c.hurt, 2);

    Counted plain(DiseaseType::RED, 2);
    plain.patient->bitByVampire();
    EXPECT_EQ(plain.patient->getHealth(), 1);
    Counted dead(DiseaseType::RED, -1);
    // A dead patient at -1 is not bitten again and does not fire onHurt.
    dead.patient->bitByVampire();
    EXPECT_EQ(dead.patient->getHealth(), -1);
    EXPECT_EQ(dead.hurt, 0);
}

// Predicted health is the health less 1 for sickness, unless the patient is feeding, and less 1
// more if it is fed upon, never below 0. A patient moving into a ward keeps its health. For
// example, RED 2 fed upon: 2 - 1 - 1 = 0, so it dies; PURPLE 2 fed upon and feeding: 2 - 1 = 1.
TEST(Patient, QueuePredictions) {
    struct Case {
        DiseaseType type;
        int health;
        bool fedUpon, feeding, moves;
        int predicted;
        bool dies;
    };
    const Case cases[] = {
        {DiseaseType::RED, 1, true, false, false, 0, true},      // never below 0
        {DiseaseType::PURPLE, 1, false, true, false, 1, false},  // feeding keeps it alive
        {DiseaseType::RED, 1, false, false, false, 0, true},    {DiseaseType::RED, 2, false, false, false, 1, false},
        {DiseaseType::RED, 2, true, false, false, 0, true},     {DiseaseType::PURPLE, 2, true, true, false, 1, false},
        {DiseaseType::RED, 1, true, false, true, 1, false},  // moving into a ward
        {DiseaseType::RED, 5, false, false, false, 4, false},
    };
    for (const auto& c : cases) {
        Patient patient(nullptr, c.type);
        patient.setHealth(c.health);
        // GREEN as the follower still gives a value, and it does not count as being fed upon.
        patient.setFollowedBy(c.fedUpon ? std::optional(DiseaseType::PURPLE) : std::optional(DiseaseType::GREEN));
        patient.setWillFeed(c.feeding);
        patient.setPredictedMove(c.moves);
        SCOPED_TRACE(testing::Message() << c.health << " fed " << c.fedUpon << " feeding " << c.feeding);
        EXPECT_EQ(patient.willBeFedUpon(), c.fedUpon);
        EXPECT_EQ(patient.willMoveIntoRoom(), c.moves);
        EXPECT_EQ(patient.getPredictedHealth(), c.predicted);
        EXPECT_EQ(patient.willDie(), c.dies);
        // In every row, canBeSaved matches willDie.
        EXPECT_EQ(patient.canBeSaved(), c.dies);
        EXPECT_FALSE(patient.willBeCured());
    }
}

TEST(Patient, WardPredictions) {
    auto ward = std::make_shared<Ward>(DiseaseType::RED);  // effective cure rate 5
    auto patient = std::make_shared<Patient>(nullptr, DiseaseType::RED);
    patient->setHealth(8);
    patient->setPredictedMove(true);
    ward->addPatient(patient);
    EXPECT_EQ(patient->getCurrentWard(), ward.get());
    // In the rate-5 ward, health 8 predicts 9 and counts as cured.
    EXPECT_EQ(patient->getPredictedHealth(), 9);
    EXPECT_TRUE(patient->willBeCured());
    EXPECT_FALSE(patient->willMoveIntoRoom());  // already in a ward
    patient->setHealth(1);
    // In the ward, a bite from a PURPLE follower does not matter: 1 + 5 = 6, so the patient is not
    // predicted to die.
    patient->setFollowedBy(DiseaseType::PURPLE);
    EXPECT_FALSE(patient->willDie());
    EXPECT_FALSE(patient->canBeSaved());
    EXPECT_EQ(patient->getPredictedHealth(), 6);
    patient->setHealth(3);
    EXPECT_FALSE(patient->willBeCured());  // 3 + 5 is not above 8
}

// The original sets every prediction flag, the stabilization and a ward, so the test can see which
// ones clone copies.
TEST(Patient, CloneCopiesPredictionsButNotFeeding) {
    auto ward = std::make_shared<Ward>(DiseaseType::PURPLE);
    auto original = std::make_shared<Patient>(nullptr, DiseaseType::PURPLE);
    int healed = 0;
    original->onHealed = [&healed] { ++healed; };
    original->setHealth(3);
    original->setPredictedMove(true);
    original->setPredictedWait(true);
    original->setFollowedBy(DiseaseType::PURPLE);
    original->setWillFeed(true);
    original->stabilize();
    original->setCurrentWard(ward.get());

    auto copy = original->clone();
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->getHealth(), 3);
    EXPECT_EQ(copy->getDiseaseType(), DiseaseType::PURPLE);
    // The copy points at the same ward, but the ward's list gains no patient.
    EXPECT_EQ(copy->getCurrentWard(), ward.get());
    EXPECT_EQ(ward->getNumPatients(), 0);  // the copy is not admitted
    EXPECT_TRUE(copy->getPredictedMove());
    EXPECT_TRUE(copy->willWait());
    EXPECT_TRUE(copy->willBeFedUpon());
    EXPECT_TRUE(copy->isStabilized());
    // Feeding is not copied.
    EXPECT_FALSE(copy->getFeeding());
    // The ward is cleared before curing the copy, so only the callback is being tested.
    copy->setCurrentWard(nullptr);
    copy->cure(1);
    EXPECT_EQ(healed, 0);  // the copy has the do-nothing callbacks
}

// Assigning an empty function, by nullptr or by a default std::function, puts back the default
// that does nothing, so cure and update do not throw.
TEST(Patient, EmptyCallbackRestoresTheDefault) {
    Patient patient(nullptr, DiseaseType::RED);
    patient.onHealed = nullptr;
    patient.onHurt = std::function<void()>();
    EXPECT_NO_THROW(patient.cure(1));
    EXPECT_NO_THROW(patient.update());
}

TEST(Patient, DebugText) {
    Patient patient(nullptr, DiseaseType::BROWN);
    // The health is shown as days to live, even when it is negative.
    EXPECT_EQ(patient.toString(), "Patient: Disease: DiseaseType.BROWN 4 days to live.");
    patient.setHealth(-2);
    EXPECT_EQ(patient.toString(), "Patient: Disease: DiseaseType.BROWN -2 days to live.");
}

TEST(Patient, CreateRandomTakesOneStep) {
    Random random = quillory_test::randomYieldingFloat(0.2);  // floor(1.2) = GREEN
    const Random before = random;
    auto patient = Patient::createRandom(nullptr, random);
    EXPECT_EQ(patient->getDiseaseType(), DiseaseType::GREEN);
    EXPECT_EQ(patient->getHealth(), 7);
    // Creating a random patient draws exactly one value from the generator, and GREEN starts at 7.
    EXPECT_EQ(quillory_test::stepsBetween(before, random), 1);
}

TEST(Patient, CureActionWithoutHospitalIsRefused) {
    Patient patient(nullptr, DiseaseType::RED);
    // Without a hospital, cureAction returns false and leaves the starting health of 5 alone.
    EXPECT_FALSE(patient.cureAction());
    EXPECT_EQ(patient.getHealth(), 5);
}

TEST(Patient, WardReferenceEndsWithTheWard) {
    auto patient = std::make_shared<Patient>(nullptr, DiseaseType::RED);
    patient->setHealth(8);
    {
        auto ward = std::make_shared<Ward>(DiseaseType::RED);
        ward->addPatient(patient);
        // Health 8 in a rate-5 ward is cured by the ward's update.
        ward->update();  // cured: leaves the list, keeps its ward reference
        EXPECT_EQ(ward->getNumPatients(), 0);
        EXPECT_EQ(patient->getCurrentWard(), ward.get());
    }
    // The ward is gone; a view that still shows the patient reads no ward.
    EXPECT_EQ(patient->getCurrentWard(), nullptr);
    EXPECT_FALSE(patient->willBeCured());
    EXPECT_EQ(patient->getPredictedHealth(), 12);
}
