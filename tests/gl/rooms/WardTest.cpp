/*
 * Tests Ward, a room that cures patients of one disease colour. It covers per-colour defaults,
 * stored cure rate and capacity with effective values clamped to bounds, admission at the front of
 * the patient list, predicted vacancies, healing through update, clone and random creation.
 * TraceCapture swaps in a trace sink for one scope so the low cure-rate warning can be read back,
 * and patientWithHealth builds patients at a chosen health. Heal callbacks are recorded in a
 * vector to pin the order in which update visits patients and fires afterCuring.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../RandomSteps.hpp"
#include "velmora/Trace.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/rooms/Ward.hpp"

using velmora::enumName;
using velmora::gl::DiseaseType;
using velmora::gl::Patient;
using velmora::gl::Random;
using velmora::gl::rooms::Ward;

namespace {

// Collects trace lines for the life of the fixture.
class TraceCapture {
public:
    // setTraceSink returns the sink it replaces, and the destructor puts it back, so tracing
    // outside the scope is unchanged. The lambda captures this, so the capture must outlive
    // anything traced while it is installed.
    TraceCapture() {
        previous_ = velmora::setTraceSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~TraceCapture() { velmora::setTraceSink(previous_); }
    std::vector<std::string> lines;

private:
    velmora::TraceSink previous_;
};

// Health is set directly so a test can place a patient just below or at the cure point; the ward
// reference stays unset until addPatient.
std::shared_ptr<Patient> patientWithHealth(DiseaseType type, int health) {
    auto patient = std::make_shared<Patient>(nullptr, type);
    patient->setHealth(health);
    return patient;
}

}  // namespace

// Every colour starts with multiplier 1, maximum cure rate 8 and maximum capacity 3. Only RED
// differs in cure rate (5) and only BLUE in beds (2). A ward cures its own colour and refuses
// another.
TEST(Ward, DefaultsPerColour) {
    struct Case {
        DiseaseType type;
        int cureRate, capacity;
    };
    const Case cases[] = {{DiseaseType::RED, 5, 1},    {DiseaseType::GREEN, 2, 1},  {DiseaseType::BLUE, 2, 2},
                          {DiseaseType::YELLOW, 2, 1}, {DiseaseType::PURPLE, 2, 1}, {DiseaseType::BROWN, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(enumName(c.type));
        Ward ward(c.type);
        EXPECT_EQ(ward.getCureRate(), c.cureRate);
        EXPECT_EQ(ward.getEffectiveCureRate(), c.cureRate);
        EXPECT_EQ(ward.getCapacity(), c.capacity);
        EXPECT_EQ(ward.getEffectiveCapacity(), c.capacity);
        EXPECT_EQ(ward.getVacancies(), c.capacity);
        EXPECT_EQ(ward.getCureRateMultiplier(), 1);
        EXPECT_EQ(ward.getMaxCureRate(), 8);
        EXPECT_EQ(ward.getMaxCapacity(), 3);
        EXPECT_FALSE(ward.permanent);
        EXPECT_EQ(ward.getDiseaseType(), c.type);
        EXPECT_TRUE(ward.canCure(c.type));
        EXPECT_FALSE(ward.canCure(c.type == DiseaseType::RED ? DiseaseType::GREEN : DiseaseType::RED));
    }
}

// Stored capacity follows every change, even below zero, while the effective value clamps to 1..3.
// For example, +4 stores 5 and reads 3, and -3 stores -2 and reads 1. The cure rate likewise
// stores 12 but reads 8.
TEST(Ward, EffectiveNumbersAreClamped) {
    struct Case {
        int capacityChange;
        int effectiveCapacity;
    };
    // From a GREEN ward's one bed.
    const Case capacities[] = {{4, 3}, {2, 3}, {1, 2}, {-1, 1}, {-3, 1}};
    for (const auto& c : capacities) {
        Ward ward(DiseaseType::GREEN);
        if (c.capacityChange > 0) ward.increaseCapacity(c.capacityChange);
        if (c.capacityChange < 0) ward.decreaseCapacity(-c.capacityChange);
        EXPECT_EQ(ward.getCapacity(), 1 + c.capacityChange);
        EXPECT_EQ(ward.getEffectiveCapacity(), c.effectiveCapacity) << "capacity " << ward.getCapacity();
    }
    Ward ward(DiseaseType::GREEN);
    ward.increaseCureRate(10);
    EXPECT_EQ(ward.getCureRate(), 12);
    EXPECT_EQ(ward.getEffectiveCureRate(), 8);
}

// decreaseCureRate floors the stored rate at 1. RED's 5 minus 6 would be -1, so it is set to 1 and
// exactly one trace line, tagged Ward.cpp, is written. Landing exactly on 1, as GREEN's 2 minus 1
// does, writes nothing.
TEST(Ward, CureRateNeverDropsBelowOne) {
    {
        TraceCapture trace;
        Ward ward(DiseaseType::RED);
        ward.decreaseCureRate(6);
        EXPECT_EQ(ward.getCureRate(), 1);
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find("Ward.cpp:"), std::string::npos);
        EXPECT_NE(trace.lines[0].find("something went wrong and a room had its cureRate decreased past 1. cureRate "
                                      "was manually set to 1"),
                  std::string::npos);
    }
    {
        TraceCapture trace;
        Ward ward(DiseaseType::GREEN);
        ward.decreaseCureRate(1);
        EXPECT_EQ(ward.getCureRate(), 1);
        EXPECT_TRUE(trace.lines.empty());
    }
}

// Each admission goes to the front and sets the patient's current ward, so the list reads newest
// first. Three patients in BLUE's two beds leave -1 vacancies.
TEST(Ward, AdmissionAddsAtTheFront) {
    auto ward = std::make_shared<Ward>(DiseaseType::BLUE);
    auto first = patientWithHealth(DiseaseType::BLUE, 5);
    auto second = patientWithHealth(DiseaseType::BLUE, 5);
    auto third = patientWithHealth(DiseaseType::RED, 5);  // colour and beds are the caller's business
    ward->addPatient(first);
    ward->addPatient(second);
    ward->addPatient(third);
    const std::vector<std::shared_ptr<Patient>> order(ward->getPatients().begin(), ward->getPatients().end());
    EXPECT_EQ(order, (std::vector{third, second, first}));
    EXPECT_EQ(ward->getNumPatients(), 3);
    EXPECT_EQ(ward->getVacancies(), -1);
    for (const auto& p : order) EXPECT_EQ(p->getCurrentWard(), ward.get());
    EXPECT_EQ(&ward->getPatients(), &ward->getPatients());  // the list itself
}

// Predicted vacancies add to the free beds each patient whose health plus the cure rate reaches at
// least 9. With 7 + 2 counting and 6 + 2 not, 0 free beds predict 1.
TEST(Ward, PredictedVacanciesCountPatientsAboutToBeCured) {
    auto ward = std::make_shared<Ward>(DiseaseType::BLUE);      // cure rate 2, two beds
    ward->addPatient(patientWithHealth(DiseaseType::BLUE, 7));  // 9: cured next heal
    ward->addPatient(patientWithHealth(DiseaseType::BLUE, 6));  // 8: not yet
    EXPECT_EQ(ward->getVacancies(), 0);
    EXPECT_EQ(ward->getPredictedVacancies(), 1);
}

// Losing a bed evicts no one: both patients stay and vacancies drop to -1.
TEST(Ward, OffTheGridCapacityLossOnlyChangesTheNumber) {
    auto ward = std::make_shared<Ward>(DiseaseType::BLUE);
    ward->addPatient(patientWithHealth(DiseaseType::BLUE, 5));
    ward->addPatient(patientWithHealth(DiseaseType::BLUE, 5));
    ward->decreaseCapacity(1);
    EXPECT_EQ(ward->getCapacity(), 1);
    EXPECT_EQ(ward->getNumPatients(), 2);
    EXPECT_EQ(ward->getVacancies(), -1);
}

// setDefaultValues restores BLUE's 2 and 2 after the changes and keeps both patients.
TEST(Ward, SetDefaultValuesResetsNumbersOnly) {
    auto ward = std::make_shared<Ward>(DiseaseType::BLUE);
    ward->addPatient(patientWithHealth(DiseaseType::BLUE, 5));
    ward->addPatient(patientWithHealth(DiseaseType::BLUE, 5));
    ward->increaseCureRate(6);
    ward->decreaseCapacity(5);
    ward->setDefaultValues();
    EXPECT_EQ(ward->getCureRate(), 2);
    EXPECT_EQ(ward->getCapacity(), 2);
    EXPECT_EQ(ward->getNumPatients(), 2);
}

// update heals from the front, newest admission first, and fires onHealed for every patient
// healed, cured or not. It drops those reaching 9 or more and fires afterCuring once at the end.
// With cure rate 5, a at 9 and c at 10 go, and b at 6 stays.
TEST(Ward, HealWalksNewestFirstAndDropsTheCured) {
    auto ward = std::make_shared<Ward>(DiseaseType::RED);  // cure rate 5
    auto a = patientWithHealth(DiseaseType::RED, 4);       // 9: cured
    auto b = patientWithHealth(DiseaseType::RED, 1);       // 6
    auto c = patientWithHealth(DiseaseType::RED, 5);       // 10: cured
    std::vector<std::string> calls;
    a->onHealed = [&] { calls.push_back("a"); };
    b->onHealed = [&] { calls.push_back("b"); };
    c->onHealed = [&] { calls.push_back("c"); };
    ward->afterCuring = [&] { calls.push_back("after"); };
    ward->addPatient(a);
    ward->addPatient(b);
    ward->addPatient(c);
    ward->update();
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a", "after"}));
    ASSERT_EQ(ward->getNumPatients(), 1);
    EXPECT_EQ(ward->getPatients().front(), b);
    EXPECT_EQ(b->getHealth(), 6);
    EXPECT_EQ(a->getCurrentWard(), ward.get());  // a cured patient keeps its ward reference
}

// afterCuring fires once even with no patients, and update must not throw after the callback is
// cleared.
TEST(Ward, HealOfEmptyWardStillFiresAfterCuring) {
    auto ward = std::make_shared<Ward>(DiseaseType::GREEN);
    int fired = 0;
    ward->afterCuring = [&] { ++fired; };
    ward->update();
    EXPECT_EQ(fired, 1);
    ward->afterCuring = nullptr;  // back to the default
    EXPECT_NO_THROW(ward->update());
}

// clone copies the colour, the stored numbers (YELLOW 2 + 3 cure rate, 1 + 1 beds) and a new copy
// of each patient pointing at the copy. It copies neither the position, which stays at x -1, nor
// afterCuring. The originals keep pointing at the first ward.
TEST(Ward, CloneCopiesNumbersAndPatientsReversed) {
    auto ward = std::make_shared<Ward>(DiseaseType::YELLOW);
    auto first = patientWithHealth(DiseaseType::YELLOW, 3);
    auto second = patientWithHealth(DiseaseType::YELLOW, 6);
    ward->addPatient(first);
    ward->addPatient(second);
    ward->increaseCureRate(3);
    ward->increaseCapacity(1);
    int fired = 0;
    ward->afterCuring = [&] { ++fired; };

    auto copy = std::dynamic_pointer_cast<Ward>(ward->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDiseaseType(), DiseaseType::YELLOW);
    EXPECT_EQ(copy->getCureRate(), 5);
    EXPECT_EQ(copy->getCapacity(), 2);
    EXPECT_EQ(copy->getX(), -1);
    ASSERT_EQ(copy->getNumPatients(), 2);
    // The original lists second, first; the copy adds each at the front.
    EXPECT_EQ(copy->getPatients().front()->getHealth(), 3);
    EXPECT_EQ(copy->getPatients().back()->getHealth(), 6);
    for (const auto& p : copy->getPatients()) {
        EXPECT_EQ(p->getCurrentWard(), copy.get());
        EXPECT_NE(p, first);
        EXPECT_NE(p, second);
    }
    EXPECT_EQ(first->getCurrentWard(), ward.get());
    copy->update();
    EXPECT_EQ(fired, 0);  // default afterCuring on the copy
}

// The text shows the stored capacity, so it can go negative: 1 - 3 gives CA:-2.
TEST(Ward, TextForm) {
    Ward ward(DiseaseType::RED);
    EXPECT_EQ(ward.toString(), "W:RED CR:5 CA:1");
    ward.decreaseCapacity(3);
    EXPECT_EQ(ward.toString(), "W:RED CR:5 CA:-2");
}

// Only one float is drawn, and it picks the colour by index.
TEST(Ward, CreateRandomTakesOneStep) {
    Random random = quillory_test::randomYieldingFloat(0.4);  // floor(2.4) = BLUE
    const Random before = random;
    auto ward = Ward::createRandom(random);
    EXPECT_EQ(ward->getDiseaseType(), DiseaseType::BLUE);
    EXPECT_EQ(ward->getCapacity(), 2);
    EXPECT_EQ(quillory_test::stepsBetween(before, random), 1);
}
