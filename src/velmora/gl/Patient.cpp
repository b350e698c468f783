#include "velmora/gl/Patient.hpp"

#include <algorithm>

#include "velmora/external/Analytics.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace velmora::gl {

Patient::Patient(Hospital* hospital, DiseaseType type)
    : parent(hospital), disease(type), health(startingHealth(type)) {}

std::shared_ptr<Patient> Patient::clone() const {
    auto copy = std::make_shared<Patient>(parent, disease.type);
    copy->health = health;
    copy->currentWard = currentWard;
    copy->predictedMove = predictedMove;
    copy->predictedWait = predictedWait;
    copy->stabilized = stabilized;
    copy->followedBy = followedBy;
    return copy;
}

void Patient::setCurrentWard(rooms::Ward* ward) {
    if (ward == nullptr) {
        currentWard.reset();
    } else {
        currentWard = ward->weak_from_this();
    }
}

rooms::Ward* Patient::getCurrentWard() const {
    // The ward stays alive after the lock: the grid, a hand or a card holds it.
    return static_cast<rooms::Ward*>(currentWard.lock().get());
}

bool Patient::cure(int amount) {
    if (isCured()) return true;
    health += amount;
    onHealed();
    return isCured();
}

void Patient::update() {
    if (isDead()) return;
    if (!stabilized) health -= 1;
    onHurt();
    stabilized = false;
}

void Patient::bitByVampire() {
    if (isDead()) return;
    if (!stabilized) health -= 1;
    onHurt();
}

bool Patient::cureAction() {
    // Null once the board is gone: a patient view that outlived its board
    // must not act on freed memory.
    Hospital* const hospital = parent;
    if (hospital == nullptr || !hospital->canAct()) return false;
    // A waiting patient leaves the queue inside the action's own work, and
    // may be let go with it: nothing of this object is read after that.
    cure(CURE_ACTION_AMOUNT);
    hospital->actionPerformed();
    external::Analytics::getInstance().playAction(hospital->getLevelDescriptor(), "cure",
                                                  hospital->getStateDescriptor());
    return true;
}

bool Patient::willBeCured() const {
    const rooms::Ward* ward = getCurrentWard();
    return ward != nullptr && ward->getEffectiveCureRate() + health >= MAX_HEALTH;
}

bool Patient::willMoveIntoRoom() const {
    return getCurrentWard() == nullptr && predictedMove;
}

int Patient::getPredictedHealth() const {
    if (const rooms::Ward* ward = getCurrentWard()) return std::min(health + ward->getEffectiveCureRate(), MAX_HEALTH);
    if (willMoveIntoRoom()) return health;
    const int fedUpon = willBeFedUpon() ? 1 : 0;
    const int feeding = willFeed ? 1 : 0;
    return std::max(health - 1 - fedUpon + feeding, 0);
}

bool Patient::willDie() const {
    if (getCurrentWard() != nullptr || willMoveIntoRoom()) return false;
    const int fedUpon = willBeFedUpon() ? 1 : 0;
    const int feeding = willFeed ? 1 : 0;
    return 1 + fedUpon - feeding >= health;
}

std::shared_ptr<Patient> Patient::createRandom(Hospital* hospital, Random& random) {
    return std::make_shared<Patient>(hospital, Disease::getRandomType(random));
}

std::string Patient::toString() const {
    return "Patient: " + disease.toString() + " " + std::to_string(health) + " days to live.";
}

}  // namespace velmora::gl
