#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>

#include "velmora/gl/BoardRef.hpp"
#include "velmora/gl/Callback.hpp"
#include "velmora/gl/Disease.hpp"
#include "velmora/gl/DiseaseType.hpp"

namespace velmora::gl {

class Hospital;
class Random;
class Room;
class Patient;
namespace rooms {
class Ward;
}

// Patients travel between the queue and the wards as shared objects; a list
// of them is walked head to tail.
using PatientList = std::list<std::shared_ptr<Patient>>;

// One monster patient. Health is never clamped: above 8 the patient is cured,
// at 0 or below it is dead. The hospital and the ward are back references
// only; the queue or the ward's list owns the patient.
class Patient {
public:
    // A patient at this health or above is cured; it also caps a ward
    // patient's predicted health.
    static constexpr int MAX_HEALTH = 9;
    // The CURE action heals a whole bar at once.
    static constexpr int CURE_ACTION_AMOUNT = MAX_HEALTH;

    Patient(Hospital* hospital, DiseaseType type);
    virtual ~Patient() = default;

    Patient(const Patient&) = delete;
    Patient& operator=(const Patient&) = delete;

    // A copy for the information card: same ward (not added to its list),
    // health and predictions except the feeding flag; default callbacks.
    virtual std::shared_ptr<Patient> clone() const;
    virtual int getHealth() const { return health; }
    virtual void setHealth(int value) { health = value; }
    virtual DiseaseType getDiseaseType() const { return disease.type; }
    virtual Hospital* getParent() const { return parent; }
    virtual void setCurrentWard(rooms::Ward* ward);
    // Null while waiting, and once the ward itself is gone.
    virtual rooms::Ward* getCurrentWard() const;
    // Heals by amount unless already cured; returns whether cured afterwards.
    virtual bool cure(int amount);
    // The sickness step of the SICK phase.
    virtual void update();
    // The drain suffered from a PURPLE patient right behind.
    virtual void bitByVampire();
    virtual bool isCured() const { return health >= MAX_HEALTH; }
    virtual bool isDead() const { return health <= 0; }
    // The CURE action; false (and no change) when the hospital cannot act.
    virtual bool cureAction();
    virtual bool willBeCured() const;
    virtual bool willMoveIntoRoom() const;
    virtual void setPredictedWait(bool flag) { predictedWait = flag; }
    virtual void setPredictedMove(bool flag) { predictedMove = flag; }
    virtual void setFollowedBy(std::optional<DiseaseType> colour) { followedBy = colour; }
    virtual bool willBeFedUpon() const { return followedBy == DiseaseType::PURPLE; }
    virtual bool getFeeding() const { return willFeed; }
    virtual void setWillFeed(bool flag) { willFeed = flag; }
    virtual void stabilize() { stabilized = true; }
    virtual bool isStabilized() const { return stabilized; }
    virtual int getPredictedHealth() const;
    virtual bool willDie() const;
    virtual bool canBeSaved() const { return willDie(); }
    virtual bool willWait() const { return predictedWait; }

    // A patient of a uniform colour: one step of the generator.
    static std::shared_ptr<Patient> createRandom(Hospital* hospital, Random& random);

    std::string toString() const;

    bool getPredictedMove() const { return predictedMove; }
    std::optional<DiseaseType> getFollowedBy() const { return followedBy; }

    Callback<> onHealed;
    Callback<> onHurt;

private:
    // Null once the board is gone: the patient then refuses its action.
    BoardRef parent;
    Disease disease;
    int health;
    // Weak, so that a cured patient that a view still shows never points at
    // a ward that has since been replaced and dropped.
    std::weak_ptr<Room> currentWard;
    bool predictedMove = false;
    bool predictedWait = false;
    std::optional<DiseaseType> followedBy;
    bool willFeed = false;
    bool stabilized = false;
};

}  // namespace velmora::gl
