/*
 * Keeps a ward's patients, cure rate and beds, and moves patients between the ward and the
 * hospital. Placement pulls in boosts from boosters already on the grid. Removal sends every
 * patient back through the hospital's queue. Each heal cures patients by the effective rate, drops
 * the cured, counts them on the hospital and fires afterCuring. Capacity and cure rate are kept as
 * raw values that the effective getters clamp, and lowering capacity on the grid evicts patients
 * until the beds suffice.
 */
#include "velmora/gl/rooms/Ward.hpp"

#include <vector>

#include "velmora/Trace.hpp"
#include "velmora/gl/Disease.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Point.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/rooms/Booster.hpp"

namespace velmora::gl::rooms {

Ward::Ward(DiseaseType cures) : Room(false), cures(cures) {
    setDefaultValues();
}

std::shared_ptr<Room> Ward::clone() const {
    auto copy = std::make_shared<Ward>(cures);
    copyPlacementTo(*copy);
    copy->cureRate = cureRate;
    copy->cureRateMultiplier = cureRateMultiplier;
    copy->capacity = capacity;
    copy->maxCureRate = maxCureRate;
    copy->maxCapacity = maxCapacity;
    for (const auto& patient : patients) copy->addPatient(patient->clone());
    return copy;
}

void Ward::removed() {
    if (parent != nullptr) {
        // Most recently admitted first, so when all go back to the queue the
        // one admitted first ends up in front.
        const PatientList leaving = patients;
        for (const auto& patient : leaving) {
            // Each patient's ward link is cleared before the hospital is told to move it.
            patient->setCurrentWard(nullptr);
            parent->kickPatientAt(*this, patient);
        }
    }
    Room::removed();
}

void Ward::placed(Hospital& hospital, int x, int y) {
    Room::placed(hospital, x, y);
    // Pick up the effect of every booster already standing whose area covers
    // this cell, once each, in grid scan order (columns outer).
    const Point here{double(x), double(y)};
    const int size = hospital.getSize();
    for (int column = 0; column < size; ++column) {
        for (int row = 0; row < size; ++row) {
            // Empty cells and rooms other than boosters give no cast result and are skipped.
            auto booster = std::dynamic_pointer_cast<Booster>(hospital.getRoom(column, row));
            if (!booster) continue;
            for (const Point& point : booster->getBoostArea()) {
                if (point == here) booster->applyBoostToArea({point});
            }
        }
    }
}

void Ward::update() {
    std::vector<std::shared_ptr<Patient>> cured;
    // Cures run over a snapshot and the cured leave only afterwards, so the list never changes
    // under the loop.
    const PatientList healing = patients;
    for (const auto& patient : healing) {
        if (patient->cure(getEffectiveCureRate())) cured.push_back(patient);
    }
    for (const auto& patient : cured) patients.remove(patient);
    // Only a ward with a parent reports its cures; a heal that cures nobody reports 0.
    if (parent != nullptr) parent->incCureCount(static_cast<int>(cured.size()));
    afterCuring();
}

std::string Ward::toString() const {
    return "W:" + enumString(cures) + " CR:" + std::to_string(cureRate) + " CA:" + std::to_string(capacity);
}

void Ward::setDefaultValues() {
    cureRate = defaultCureRate(cures);
    cureRateMultiplier = 1;
    capacity = defaultCapacity(cures);
    maxCureRate = 8;
    maxCapacity = 3;
}

int Ward::getVacancies() const {
    return getEffectiveCapacity() - getNumPatients();
}

int Ward::getPredictedVacancies() const {
    int vacancies = getVacancies();
    for (const auto& patient : patients) {
        // A patient that will be cured this heal frees its bed, so it counts as a vacancy ahead of
        // time.
        if (patient->willBeCured()) ++vacancies;
    }
    return vacancies;
}

int Ward::getEffectiveCapacity() const {
    // Clamped to 1..maxCapacity: with the default max of 3, a capacity of 5 gives 3 beds and 0 or
    // less gives 1.
    if (capacity > maxCapacity) return maxCapacity;
    return capacity < 1 ? 1 : capacity;
}

int Ward::getEffectiveCureRate() const {
    // The rate is capped before the multiplier: a cure rate of 10 with multiplier 2 gives 8 * 2 =
    // 16.
    return (cureRate < maxCureRate ? cureRate : maxCureRate) * cureRateMultiplier;
}

void Ward::addPatient(const std::shared_ptr<Patient>& patient) {
    patient->setCurrentWard(this);
    patients.push_front(patient);
}

void Ward::decreaseCapacity(int n) {
    capacity -= n;
    if (parent == nullptr) return;
    // Evicts from the front, the most recently admitted: 3 patients in 3 beds lowered by 2 leave 1
    // bed, so two go back. The effective capacity never drops below 1, so the loop ends.
    while (getVacancies() < 0) {
        auto patient = patients.front();
        patients.pop_front();
        parent->kickPatientAt(*this, patient);
    }
}

void Ward::decreaseCureRate(int n) {
    cureRate -= n;
    if (cureRate <= 0) {
        cureRate = 1;
        TRACE("something went wrong and a room had its cureRate decreased past 1. cureRate was manually set to 1");
    }
}

std::shared_ptr<Ward> Ward::createRandom(Random& random) {
    return std::make_shared<Ward>(Disease::getRandomType(random));
}

}  // namespace velmora::gl::rooms
