#pragma once

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "velmora/Enum.hpp"
#include "velmora/gl/DiseaseType.hpp"
#include "velmora/gl/Patient.hpp"

namespace velmora::gl {

class Hospital;
class Random;

// Colour weights as a level gives them: only the colours named, walked in
// colour index order (std::map orders the enum by its index).
using ColourWeights = std::map<DiseaseType, double>;

// One timed stretch of a level: per turn, each named colour's weight and the
// arrival rate move by these amounts.
struct LevelSection {
    int duration = 0;
    ColourWeights weightChanges;
    double arrivalChange = 0;
};

// Decides which patients arrive each turn: weighted colours, a rate that
// rounds half up, timed sections that move both, and fixed arrival lists that
// a scripted level dictates.
class PatientGenerator {
public:
    PatientGenerator();
    virtual ~PatientGenerator() = default;

    // Appends a section that moves the weights and rate from where the earlier
    // sections leave them to these targets over duration turns (0 or less:
    // at once). A rate of -1 leaves the rate's course alone.
    virtual void addSection(int duration, const std::optional<ColourWeights>& weights, double rate = -1);
    // A fixed list of arrivals for one call, or nothing to let that call draw.
    virtual void addOverride(std::optional<PatientList> entry);
    virtual PatientList generatePatients(Hospital* hospital, Random& random);

    static std::shared_ptr<PatientGenerator> create(const std::optional<ColourWeights>& weights = std::nullopt,
                                                    double rate = 4);
    // Weight 1 per occurrence of a colour in the list.
    static std::shared_ptr<PatientGenerator> createRandom(const std::vector<DiseaseType>& colours, double rate = 4);

    const std::list<LevelSection>& getLevelSections() const { return levelSections; }
    const EnumMap<DiseaseType, double>& getDiseaseWeights() const { return diseaseWeights; }
    const EnumMap<DiseaseType, double>& getFinalWeights() const { return finalWeights; }
    double getWeightTotal() const { return weightTotal; }
    double getArrivalRate() const { return arrivalRate; }
    double getFinalArrivalRate() const { return finalArrivalRate; }
    int getTimeInSection() const { return timeInSection; }
    std::size_t getOverrideCount() const { return generateOverride.size(); }

private:
    void applyChanges(const LevelSection& section);

    std::list<LevelSection> levelSections;
    EnumMap<DiseaseType, double> diseaseWeights{0.0};
    EnumMap<DiseaseType, double> finalWeights{0.0};
    double weightTotal = 0;
    double arrivalRate = 4;
    double finalArrivalRate = 4;
    int timeInSection = 0;
    std::list<std::optional<PatientList>> generateOverride;
};

}  // namespace velmora::gl
