#pragma once

#include <list>
#include <memory>

#include "velmora/gl/BoardRef.hpp"
#include "velmora/gl/Callback.hpp"
#include "velmora/gl/Random.hpp"

namespace velmora::gl {

class Hospital;
class Patient;
class PatientGenerator;
class Room;

using PatientList = std::list<std::shared_ptr<Patient>>;

// The patients who wait to be admitted, front first, and the queue's share
// of every turn phase.
class PatientQueue {
public:
    // Takes one value of the hospital's generator as the seed of its own.
    explicit PatientQueue(Hospital* hospital);

    PatientQueue(const PatientQueue&) = delete;
    PatientQueue& operator=(const PatientQueue&) = delete;

    void init();
    std::shared_ptr<PatientGenerator> getGenerator() const { return generator; }
    void setGenerator(std::shared_ptr<PatientGenerator> value) { generator = std::move(value); }
    std::shared_ptr<Patient> first() const;
    void push(const std::shared_ptr<Patient>& patient);
    std::shared_ptr<Patient> pop();
    void tracePatients() const;
    void increaseQueueLeeway(int n) { queueLeeway += n; }
    void decreaseQueueLeeway(int n);
    int getQueueSize() const { return static_cast<int>(visiblePatients.size()); }
    int getQueueLeeway() const { return queueLeeway; }
    int getNumParamedics() const { return numParamedics; }
    void increaseNumParamedics(int n) { numParamedics += n; }
    void decreaseNumParamedics(int n);
    void checkForCured();
    void movePatients();
    void updatePatientPredictions();
    void applyDeathToPatients();
    void movePatientsToQueue();
    int getPredictedDeaths() const;

    // The waiting patients, front first (read-only view for the queue view,
    // the replay tool and tests).
    const PatientList& getPatients() const { return visiblePatients; }
    // The queue's own generator, whose state the replay tool prints.
    const Random& getRandom() const { return random; }

    // Every list handed to a callback is the receiver's to keep.
    // (queue index when chosen, ward entered)
    Callback<int, const std::shared_ptr<Room>&> onMovePatientToRoom;
    // (arrivals at the back, or one patient put back at the front: atFront)
    Callback<PatientList, bool> onPatientsAppear;
    // Cured or dead patients that left, nearest the back first.
    Callback<PatientList> onPatientsRemoved;

private:
    BoardRef parent;
    Random random;
    PatientList visiblePatients;
    std::shared_ptr<PatientGenerator> generator;
    int queueLeeway = 0;
    int numParamedics = 0;
};

}  // namespace velmora::gl
