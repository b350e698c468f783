/*
 * Holds the line of waiting patients and runs the queue's part of each phase against the owning
 * hospital. Arrivals from the generator join the tail, and movePatients admits from the front,
 * weighing only the first queueLeeway+1 patients. updatePatientPredictions sets the move, wait and
 * feeding flags that the patients' forecasts read. applyDeathToPatients applies vampire drain,
 * then sickness, spending paramedic stabilizations along the way, and reports cured and dead
 * counts to the hospital and each change to listeners.
 */
#include "velmora/gl/PatientQueue.hpp"

#include <iterator>

#include "velmora/Enum.hpp"
#include "velmora/Trace.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace velmora::gl {

using rooms::Ward;

// Starts with a default generator: rate 4 and no weights, so four patients of uniform colour
// arrive per draw.
PatientQueue::PatientQueue(Hospital* hospital)
    : parent(hospital), random(hospital->getRandom().getRand()), generator(PatientGenerator::create()) {}

void PatientQueue::init() {
    movePatientsToQueue();
}

std::shared_ptr<Patient> PatientQueue::first() const {
    return visiblePatients.empty() ? nullptr : visiblePatients.front();
}

// Clearing the ward makes the patient count as waiting for the predictions; the true flag sets it
// apart from new arrivals, which pass false.
void PatientQueue::push(const std::shared_ptr<Patient>& patient) {
    visiblePatients.push_front(patient);
    PatientList pushed{patient};
    patient->setCurrentWard(nullptr);
    onPatientsAppear(std::move(pushed), true);
}

std::shared_ptr<Patient> PatientQueue::pop() {
    if (visiblePatients.empty()) return nullptr;
    auto patient = visiblePatients.front();
    visiblePatients.pop_front();
    return patient;
}

void PatientQueue::tracePatients() const {
    std::string text;
    for (const auto& patient : visiblePatients) text += "\n\t" + patient->toString();
    TRACE(text);
}

void PatientQueue::decreaseQueueLeeway(int n) {
    queueLeeway -= n;
    // Clamped at 0, so movePatients still weighs the head.
    if (queueLeeway < 0) {
        queueLeeway = 0;
        TRACE("PatientQueue: queueLeeway was decreased past 0. Manually Set to 0");
    }
}

void PatientQueue::decreaseNumParamedics(int n) {
    numParamedics -= n;
    if (numParamedics < 0) {
        numParamedics = 0;
        TRACE("PatientQueue: numParamedics was decreased past 0. Manually Set to 0");
    }
}

namespace {

// Takes the listed patients out of the queue by identity.
void removeAll(PatientList& queue, const PatientList& leaving) {
    for (const auto& patient : leaving) queue.remove(patient);
}

}  // namespace

void PatientQueue::checkForCured() {
    PatientList cured;
    for (const auto& patient : visiblePatients) {
        // push_front reverses the order, so listeners get the cured patients nearest the tail
        // first.
        if (patient->isCured()) cured.push_front(patient);
    }
    removeAll(visiblePatients, cured);
    parent->incCureCount(static_cast<int>(cured.size()));
    onPatientsRemoved(std::move(cured));
}

void PatientQueue::movePatients() {
    while (!visiblePatients.empty()) {
        int position = -1;
        std::shared_ptr<Ward> chosen;
        auto chosenAt = visiblePatients.end();
        // Nothing admits anyone while the candidates are weighed, so the
        // vacant wards are asked for once per admission.
        const auto vacant = parent->getVacantWards();
        for (auto it = visiblePatients.begin(); it != visiblePatients.end(); ++it) {
            // Since position starts at -1, a leeway of 0 weighs only the head and a leeway of 1
            // the first two; the first of them with any fitting ward wins.
            if (position >= queueLeeway || chosen) break;
            ++position;
            const DiseaseType colour = (*it)->getDiseaseType();
            std::shared_ptr<Ward> best;
            for (const auto& ward : vacant) {
                if (ward->getVacancies() <= 0 || !ward->canCure(colour)) continue;
                // Strictly higher only: on a tie the ward met first keeps it.
                if (!best || ward->getEffectiveCureRate() > best->getEffectiveCureRate()) best = ward;
            }
            if (best) {
                chosen = std::move(best);
                chosenAt = it;
            }
        }
        if (!chosen) return;
        // The patients in front step aside while the chosen one is admitted,
        // then take their places again.
        PatientList aside;
        // Splicing keeps the nodes, so the patients in front keep their order and the chosen one
        // becomes the head that pop takes.
        aside.splice(aside.begin(), visiblePatients, visiblePatients.begin(), chosenAt);
        auto patient = pop();
        chosen->addPatient(patient);
        onMovePatientToRoom(position, chosen);
        visiblePatients.splice(visiblePatients.begin(), aside);
    }
}

void PatientQueue::updatePatientPredictions() {
    EnumMap<DiseaseType, int> freeBeds(0);
    for (const auto& ward : parent->getPredictedVacantWards()) {
        // Beds are pooled per ward colour, so a patient counts on any predicted free bed of its
        // colour rather than on one ward.
        freeBeds[ward->getDiseaseType()] += ward->getPredictedVacancies();
    }
    // Starting at -1 matches movePatients' window: with leeway 1 the first bedless patient waits
    // (stuck 0), and nobody after the second bedless one is predicted to move.
    int stuck = -1;
    Patient* previousWaiter = nullptr;
    for (const auto& patient : visiblePatients) {
        const DiseaseType colour = patient->getDiseaseType();
        patient->setPredictedWait(false);
        if (stuck < queueLeeway) {
            if (freeBeds[colour] > 0) {
                patient->setPredictedMove(true);
                freeBeds[colour] -= 1;
            } else {
                patient->setPredictedMove(false);
                stuck += 1;
                if (stuck < queueLeeway) patient->setPredictedWait(true);
            }
        } else {
            patient->setPredictedMove(false);
        }
        // Feeding links are rebuilt on each pass, over waiters only: each waiter learns the colour
        // of the next waiter behind it, and a PURPLE there will feed.
        patient->setFollowedBy(std::nullopt);
        patient->setWillFeed(false);
        if (patient->willMoveIntoRoom()) continue;
        if (previousWaiter) {
            previousWaiter->setFollowedBy(colour);
            if (colour == DiseaseType::PURPLE) patient->setWillFeed(true);
        }
        previousWaiter = patient.get();
    }
}

void PatientQueue::applyDeathToPatients() {
    int savesUsed = 0;
    const auto trySave = [&](Patient& patient) {
        // At most numParamedics stabilizations per call, given in walk order to unstabilized
        // patients at health 1.
        if (!patient.isStabilized() && patient.getHealth() == 1 && savesUsed < numParamedics) {
            patient.stabilize();
            ++savesUsed;
        }
    };
    const auto removeDead = [this](PatientList dead) {
        removeAll(visiblePatients, dead);
        parent->incDeathCount(static_cast<int>(dead.size()));
        onPatientsRemoved(std::move(dead));
    };

    PatientList drained;
    std::shared_ptr<Patient> inFront;
    for (const auto& patient : visiblePatients) {
        // bitByVampire keeps the stabilized flag, so a saved patient loses nothing to the bite or
        // to the following update, which then clears it.
        if (inFront && patient->getDiseaseType() == DiseaseType::PURPLE) {
            trySave(*inFront);
            inFront->bitByVampire();
            patient->cure(1);
            if (inFront->isDead()) drained.push_front(inFront);
        }
        inFront = patient;
    }
    removeDead(std::move(drained));

    PatientList sickened;
    for (const auto& patient : visiblePatients) {
        trySave(*patient);
        patient->update();
        if (patient->isDead()) sickened.push_front(patient);
    }
    removeDead(std::move(sickened));
}

void PatientQueue::movePatientsToQueue() {
    PatientList arrivals = generator->generatePatients(parent, random);
    // Arrivals go behind everyone waiting, and the predictions are then recomputed over the whole
    // line.
    visiblePatients.insert(visiblePatients.end(), arrivals.begin(), arrivals.end());
    updatePatientPredictions();
    onPatientsAppear(std::move(arrivals), false);
}

int PatientQueue::getPredictedDeaths() const {
    int deaths = 0;
    for (const auto& patient : visiblePatients) {
        if (patient->willDie()) ++deaths;
    }
    // Each paramedic counts as one prevented death; the result never goes below 0.
    deaths -= numParamedics;
    return deaths < 0 ? 0 : deaths;
}

}  // namespace velmora::gl
