#include "velmora/gl/PatientQueue.hpp"

#include "velmora/gl/Hospital.hpp"

namespace velmora::gl {

PatientQueue::PatientQueue(Hospital* hospital) : parent(hospital), random(hospital->getRandom().getRand()) {}

void PatientQueue::init() {}
std::shared_ptr<Patient> PatientQueue::first() const { return visiblePatients.empty() ? nullptr : visiblePatients.front(); }
void PatientQueue::push(const std::shared_ptr<Patient>&) {}
std::shared_ptr<Patient> PatientQueue::pop() { return nullptr; }
void PatientQueue::tracePatients() const {}
void PatientQueue::decreaseQueueLeeway(int n) { queueLeeway -= n; }
void PatientQueue::decreaseNumParamedics(int n) { numParamedics -= n; }
void PatientQueue::checkForCured() {}
void PatientQueue::movePatients() {}
void PatientQueue::updatePatientPredictions() {}
void PatientQueue::applyDeathToPatients() {}
void PatientQueue::movePatientsToQueue() {}
int PatientQueue::getPredictedDeaths() const { return 0; }

}  // namespace velmora::gl
