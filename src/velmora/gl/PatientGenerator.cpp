#include "velmora/gl/PatientGenerator.hpp"

#include <cmath>

#include "velmora/gl/Random.hpp"

namespace velmora::gl {

PatientGenerator::PatientGenerator() = default;

std::shared_ptr<PatientGenerator> PatientGenerator::create(const std::optional<ColourWeights>& weights, double rate) {
    auto generator = std::make_shared<PatientGenerator>();
    if (weights) {
        for (const auto& [colour, weight] : *weights) {
            generator->diseaseWeights[colour] = weight;
            generator->finalWeights[colour] = weight;
            generator->weightTotal += weight;
        }
    }
    generator->arrivalRate = rate;
    generator->finalArrivalRate = rate;
    return generator;
}

std::shared_ptr<PatientGenerator> PatientGenerator::createRandom(const std::vector<DiseaseType>& colours, double rate) {
    auto generator = std::make_shared<PatientGenerator>();
    // Each occurrence adds to the weight as well as to the total, so that the
    // total stays the sum of the weights when a colour is listed twice; the
    // targets start where the weights do, so later sections chain from them.
    for (const DiseaseType colour : colours) {
        generator->diseaseWeights[colour] += 1;
        generator->finalWeights[colour] += 1;
        generator->weightTotal += 1;
    }
    generator->arrivalRate = rate;
    generator->finalArrivalRate = rate;
    return generator;
}

void PatientGenerator::addOverride(std::optional<PatientList> entry) {
    generateOverride.push_back(std::move(entry));
}

void PatientGenerator::addSection(int duration, const std::optional<ColourWeights>& weights, double rate) {
    // A negative length would never run, yet later sections would chain from
    // its targets; it applies at once instead, like a section of 0 turns.
    if (duration < 0) duration = 0;
    const double divisor = duration == 0 ? 1 : duration;
    LevelSection section;
    section.duration = duration;
    if (weights) {
        for (const auto& [colour, target] : *weights) {
            const double difference = target - finalWeights[colour];
            finalWeights[colour] = target;
            section.weightChanges[colour] = difference / divisor;
        }
    }
    if (rate != -1) {
        section.arrivalChange = (rate - finalArrivalRate) / divisor;
        finalArrivalRate = rate;
    }
    levelSections.push_back(std::move(section));
}

void PatientGenerator::applyChanges(const LevelSection& section) {
    for (const auto& [colour, change] : section.weightChanges) {
        diseaseWeights[colour] += change;
        weightTotal += change;
    }
    arrivalRate += section.arrivalChange;
}

PatientList PatientGenerator::generatePatients(Hospital* hospital, Random& random) {
    if (!generateOverride.empty()) {
        std::optional<PatientList> entry = std::move(generateOverride.front());
        generateOverride.pop_front();
        if (entry) return std::move(*entry);
    }

    if (levelSections.empty()) {
        timeInSection += 1;
    } else {
        while (true) {
            const LevelSection& section = levelSections.front();
            if (section.duration > timeInSection) {
                applyChanges(section);
                timeInSection += 1;
                break;
            }
            if (section.duration == 0) applyChanges(section);
            levelSections.pop_front();
            timeInSection = 0;
            if (levelSections.empty()) {
                timeInSection = 1;
                break;
            }
        }
    }

    PatientList arrivals;
    // Compared as a double: a huge or undefined rate must not overflow a count.
    const double count = std::floor(arrivalRate + 0.5);
    for (int i = 0; i < count; ++i) {
        if (weightTotal != 0) {
            const double r = random.getFloat() * weightTotal;
            double sum = 0;
            for (std::size_t c = 0; c < diseaseWeights.size(); ++c) {
                const auto colour = enumFromIndex<DiseaseType>(c);
                sum += diseaseWeights[colour];
                if (sum > r) {
                    arrivals.push_back(std::make_shared<Patient>(hospital, colour));
                    break;
                }
            }
        } else {
            arrivals.push_back(Patient::createRandom(hospital, random));
        }
    }
    return arrivals;
}

}  // namespace velmora::gl
