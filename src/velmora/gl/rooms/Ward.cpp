#include "velmora/gl/rooms/Ward.hpp"

#include "velmora/Trace.hpp"
#include "velmora/gl/Disease.hpp"
#include "velmora/gl/Random.hpp"

namespace velmora::gl::rooms {

Ward::Ward(DiseaseType cures) : Room(false), cures(cures) { setDefaultValues(); }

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

void Ward::removed() { Room::removed(); }

void Ward::placed(Hospital& hospital, int x, int y) { Room::placed(hospital, x, y); }

void Ward::update() {}

std::string Ward::toString() const {
    return "W:" + enumString(cures) + " CR:" + std::to_string(cureRate) + " CA:" + std::to_string(capacity);
}

void Ward::setDefaultValues() {
    cureRate = 2;
    cureRateMultiplier = 1;
    capacity = 1;
    maxCureRate = 8;
    maxCapacity = 3;
    if (cures == DiseaseType::RED) cureRate = 5;
    if (cures == DiseaseType::BLUE) capacity = 2;
}

int Ward::getVacancies() const { return getEffectiveCapacity() - getNumPatients(); }

int Ward::getPredictedVacancies() const {
    int vacancies = getVacancies();
    for (const auto& patient : patients) {
        if (patient->willBeCured()) ++vacancies;
    }
    return vacancies;
}

int Ward::getEffectiveCapacity() const {
    if (capacity > maxCapacity) return maxCapacity;
    return capacity < 1 ? 1 : capacity;
}

int Ward::getEffectiveCureRate() const { return (cureRate < maxCureRate ? cureRate : maxCureRate) * cureRateMultiplier; }

void Ward::addPatient(const std::shared_ptr<Patient>& patient) {
    patient->setCurrentWard(this);
    patients.push_front(patient);
}

void Ward::decreaseCapacity(int n) { capacity -= n; }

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

std::shared_ptr<Ward> Ward::self() { return std::static_pointer_cast<Ward>(shared_from_this()); }

}  // namespace velmora::gl::rooms
