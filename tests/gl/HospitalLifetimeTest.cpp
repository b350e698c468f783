#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "gl/HospitalFixture.hpp"
#include "velmora/gl/Tableau.hpp"

namespace quillory_test {
namespace {

using velmora::gl::RoomPlacement;
using velmora::gl::Tableau;

// Objects that a view may still hold after the board it came from was
// thrown away (a restart, an open card, a clone). Run under the sanitizer
// build, these must read no freed memory.
class HospitalLifetimeTest : public HospitalFixture {};

TEST_F(HospitalLifetimeTest, WardAndWaitingPatientOutliveTheirBoard) {
    auto ward = std::make_shared<Ward>(DiseaseType::RED);
    auto hospital = quietHospital({RoomPlacement{1, 1, ward}});
    auto waiting = patient(*hospital, DiseaseType::BLUE, 4);
    hospital->getPatientQueue().push(waiting);
    auto admitted = patient(*hospital, DiseaseType::RED, 3);
    ward->addPatient(admitted);
    ASSERT_EQ(ward->getParent(), hospital.get());
    ASSERT_EQ(waiting->getParent(), hospital.get());

    hospital.reset();

    EXPECT_EQ(ward->getParent(), nullptr);
    EXPECT_EQ(waiting->getParent(), nullptr);
    EXPECT_EQ(admitted->getParent(), nullptr);
    // Queries answer from what the objects hold themselves.
    EXPECT_EQ(waiting->getHealth(), 4);
    EXPECT_EQ(waiting->getCurrentWard(), nullptr);
    EXPECT_FALSE(waiting->willBeCured());
    EXPECT_EQ(admitted->getCurrentWard(), ward.get());
    EXPECT_EQ(admitted->getPredictedHealth(), std::min(3 + ward->getEffectiveCureRate(), Patient::MAX_HEALTH));
    EXPECT_EQ(ward->getNumPatients(), 1);
    EXPECT_EQ(ward->getVacancies(), ward->getEffectiveCapacity() - 1);
    EXPECT_EQ(ward->getX(), 1);
    EXPECT_EQ(ward->toString().rfind("W:RED ", 0), 0u);
    // Actions are refused and change nothing.
    EXPECT_FALSE(waiting->cureAction());
    EXPECT_FALSE(admitted->cureAction());
    EXPECT_EQ(waiting->getHealth(), 4);
    // A copy made for a card after the board is gone is just as safe.
    auto card = waiting->clone();
    EXPECT_EQ(card->getParent(), nullptr);
    EXPECT_FALSE(card->cureAction());
    // The ward's own work with no board: the heal still heals, nothing more.
    ward->update();
    ward->decreaseCapacity(5);
    ward->removed();
    EXPECT_EQ(ward->getParent(), nullptr);
}

TEST_F(HospitalLifetimeTest, HandOutlivesItsBoard) {
    auto hospital = quietHospital();
    auto hand = std::make_shared<Tableau>(hospital.get());
    hand->init(Tableau::DEFAULT_SIZE);
    const auto before = hand->getHand();
    hospital.reset();
    EXPECT_FALSE(hand->fillTableauRandom());
    EXPECT_EQ(hand->getHand(), before);
}

TEST_F(HospitalLifetimeTest, RoomCloneOutlivesItsBoard) {
    auto ward = std::make_shared<Ward>(DiseaseType::GREEN);
    auto hospital = quietHospital({RoomPlacement{2, 1, ward}});
    ward->addPatient(patient(*hospital, DiseaseType::GREEN, 5));
    auto copy = ward->clone();
    hospital.reset();
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getX(), 2);
    copy->removed();
}

}  // namespace
}  // namespace quillory_test
