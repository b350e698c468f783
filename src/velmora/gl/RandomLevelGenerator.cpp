#include "velmora/gl/RandomLevelGenerator.hpp"

#include <algorithm>
#include <map>
#include <memory>

#include "velmora/gl/EndCondition.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/PatientQueue.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/RoomPlacement.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/TableauGenerator.hpp"
#include "velmora/gl/rooms/BoostShape.hpp"
#include "velmora/gl/rooms/BoostType.hpp"

namespace velmora::gl {
namespace {

constexpr int CURES_TO_WIN = 50;
constexpr int CLOSING_RATE = 2;

// Counts what it takes from the hospital's stream: the count is part of what
// the tools print, and a level must never take a value unseen.
class Draws {
public:
    explicit Draws(Random& random) : random(random) {}

    int nextInt() {
        ++count;
        return random.getRandInt();
    }
    double nextFloat() {
        ++count;
        return random.getFloat();
    }
    DiseaseType nextColour() {
        ++count;
        return random.getRandomEnum<DiseaseType>();
    }
    int getCount() const { return count; }

private:
    Random& random;
    int count = 0;
};

// Two to five turns: every non-empty section lasts this long.
int sectionLength(Draws& draws) {
    return draws.nextInt() % 4 + 2;
}

bool strongColour(DiseaseType colour) {
    return colour == DiseaseType::YELLOW || colour == DiseaseType::PURPLE || colour == DiseaseType::BROWN;
}

}  // namespace

std::string randomLevelColourName(DiseaseType colour) {
    return colourName(colour);
}

RandomLevel generateRandomLevel(Hospital& hospital, Tableau& tableau) {
    RandomLevel level;
    Draws draws(hospital.getRandom());

    // Two to four colours. Each colour allows more deaths before the level is
    // lost, and the harder ones (yellow, purple, orange) allow more.
    const int extra = draws.nextInt() % 3;
    const int colourCount = extra + 2;
    level.killNumber = 2 * extra + 2;
    std::map<DiseaseType, double> handColours;
    while (static_cast<int>(level.picks.size()) < colourCount) {
        const DiseaseType colour = draws.nextColour();
        if (std::find(level.picks.begin(), level.picks.end(), colour) != level.picks.end()) continue;
        level.picks.push_back(colour);
        handColours[colour] = 1;
        level.killNumber += strongColour(colour) ? 5 : 3;
    }

    // Obstructions: the model keeps one per cell and never covers the lobby.
    const int obstructionCount = draws.nextInt() % 6;
    const int size = hospital.getSize();
    std::vector<RoomPlacement> placements;
    for (int i = 0; i < obstructionCount; ++i) {
        const int x = draws.nextInt() % size;
        const int y = draws.nextInt() % size;
        level.obstructions.push_back({x, y});
        placements.push_back({x, y, std::make_shared<Room>(true)});
    }
    hospital.roomSetup(-1, -1, &placements);

    // The hand deals from its own stream; only its weights come from here.
    using rooms::BoostShape;
    using rooms::BoostType;
    const std::map<BoostType, double> boosterTypes{{BoostType::CAPACITY, 1},
                                                   {BoostType::CURERATE, 1},
                                                   {BoostType::SUPERCURE, 1},
                                                   {BoostType::STABILISEQUEUE, 1},
                                                   {BoostType::WAITING, 1}};
    const std::map<BoostShape, double> shapes{
        {BoostShape::ROW, 1}, {BoostShape::COLUMN, 1}, {BoostShape::ADJACENT, 1}, {BoostShape::DIAGONALS, 1}};
    tableau.setGenerator(TableauGenerator::create(handColours, boosterTypes, shapes));
    tableau.init(Tableau::DEFAULT_SIZE);

    level.description = "Random level with colours:";
    ColourWeights weights;
    for (std::size_t i = 0; i < level.picks.size(); ++i) {
        level.description.append(" ").append(randomLevelColourName(level.picks[i]));
        if (i + 1 == level.picks.size()) {
            level.description += ".";
        } else if (i + 2 == level.picks.size()) {
            level.description += " and";
        } else {
            level.description += ",";
        }
        weights[level.picks[i]] = 1;
    }

    level.startRate = draws.nextFloat() * 4.5 - 2.25 + 3;
    auto patients = PatientGenerator::create(weights, static_cast<int>(level.startRate));

    // Arrival sections until the patients they bring (counted at the mean of
    // each section's two rates) cover the cures to win plus the deaths to
    // lose, with a fifth to spare. The pressure climbs with every turn played,
    // and each section's rate is drawn around it.
    const double target = (level.killNumber + CURES_TO_WIN) * 1.2;
    int total = 0;
    double pressure = 3.0;
    double previousRate = level.startRate;
    bool fresh = true;
    int live = colourCount;
    for (;;) {
        int duration = 0;
        if (fresh) {
            duration = sectionLength(draws);
            fresh = false;
        } else if (draws.nextFloat() >= 0.2) {
            duration = sectionLength(draws);
        } else {
            // Applies at once; the next section always takes its time.
            fresh = true;
        }
        pressure = pressure + duration * 0.25;

        // ColourWeights walks the colours in index order. A colour is only
        // switched off while another one is still on, so patients keep coming.
        for (auto& [colour, weight] : weights) {
            if (draws.nextFloat() >= 0.5) continue;
            if (weight == 0) ++live;
            if (live > 1 || weight == 0) weight = (draws.nextInt() % 6) / 5.0;
            if (weight == 0) --live;
        }

        const double f = draws.nextFloat();
        const int rate = static_cast<int>(pressure + 1.5 * pressure * f - 0.75 * pressure);
        patients->addSection(duration, weights, rate);
        level.sections.push_back({duration, weights, rate});

        total += static_cast<int>((previousRate + rate) * 0.5) * duration;
        if (total >= target) break;
        previousRate = rate;
    }
    patients->addSection(0, weights, CLOSING_RATE);
    level.sections.push_back({0, weights, CLOSING_RATE});

    hospital.getPatientQueue().setGenerator(patients);
    hospital.getEndCondition().setNumPatsToCure(CURES_TO_WIN);
    hospital.getEndCondition().setNumPatsToKill(level.killNumber);
    hospital.setDescription(level.description);

    level.draws = draws.getCount();
    return level;
}

}  // namespace velmora::gl
