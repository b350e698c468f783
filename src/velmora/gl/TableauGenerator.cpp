/*
 * Deals rooms by weighted draws: ward or booster by the kind weights, then a ward's colour or a
 * booster's type by their own weights. Each of these draws resets the drawn alternative's
 * increment and raises every other alternative of non-zero weight, so choices long passed over
 * grow likelier; shapes use fixed weights only. Queued overrides are served before any draw and
 * read no random value. Categories with no weights fall back to the room classes' own random
 * creators or to the stream's enum picks.
 */
#include "velmora/gl/TableauGenerator.hpp"

#include "velmora/gl/Random.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Ward.hpp"

namespace velmora::gl {

using rooms::Booster;
using rooms::BoostShape;
using rooms::BoostType;
using rooms::Ward;

TableauGenerator::TableauGenerator() = default;

std::shared_ptr<TableauGenerator> TableauGenerator::create(
    const std::optional<std::map<DiseaseType, double>>& colourWeights,
    const std::optional<std::map<BoostType, double>>& boosterTypeWeights,
    const std::optional<std::map<BoostShape, double>>& shapeWeights, double wardWeight, double boosterWeight) {
    // Starts from the defaults, so keys absent from a map keep weight 0 and add nothing to a
    // walk's running sum.
    auto generator = std::make_shared<TableauGenerator>();
    generator->wardWeight = wardWeight;
    generator->boosterWeight = boosterWeight;
    generator->roomWeightTotal = wardWeight + boosterWeight;
    if (colourWeights) {
        for (const auto& [colour, weight] : *colourWeights) {
            generator->diseaseWeights[colour] = weight;
            generator->diseaseWeightTotal += weight;
        }
    }
    if (boosterTypeWeights) {
        for (const auto& [type, weight] : *boosterTypeWeights) {
            generator->boosterWeights[type] = weight;
            generator->boosterWeightTotal += weight;
        }
    }
    if (shapeWeights) {
        for (const auto& [shape, weight] : *shapeWeights) {
            generator->boostShapeWeights[shape] = weight;
            generator->boostShapeWeightTotal += weight;
        }
    }
    return generator;
}

void TableauGenerator::addOverride(const RoomList& rooms, bool changeWeights) {
    for (const auto& room : rooms) generateOverride.push_back(RoomOverride{room, changeWeights});
}

namespace {

// The growth an alternative gains each time another one is drawn.
double growth(double baseWeight) {
    // With INC_MULT 1 and INC_STATIC 0 the growth equals the base weight: an alternative of weight
    // 2 gains 2 each time it loses.
    return TableauGenerator::INC_MULT * baseWeight + TableauGenerator::INC_STATIC;
}

// The drawn key falls back to its base weight; every other key of non-zero
// base weight grows. The total follows each change, never recomputed.
template <typename E>
void growingWeightDrawn(E drawn, const EnumMap<E, double>& weights, EnumMap<E, double>& increments, double& total) {
    // With red 1, blue 2, green 0 and no increments (total 3), drawing red keeps red's increment
    // at 0, raises blue's to 2 and the total to 5; green is skipped.
    total -= increments[drawn];
    increments[drawn] = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const auto key = enumFromIndex<E>(i);
        if (key == drawn || weights[key] == 0) continue;
        const double g = growth(weights[key]);
        increments[key] += g;
        total += g;
    }
}

// The first key, in index order, at which the running sum of weight plus
// increment is strictly greater than r.
template <typename E>
std::optional<E> walk(double r, const EnumMap<E, double>& weights, const EnumMap<E, double>* increments) {
    double sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const auto key = enumFromIndex<E>(i);
        sum += increments ? weights[key] + (*increments)[key] : weights[key];
        // Strict comparison: with weights 1 and 2 and r = 1, the sum after the first key is 1, not
        // above r, so the second key is taken; an r at or above the full sum gives none.
        if (sum > r) return key;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The drawn kind falls back to its base weight and the other kind grows.
void kindDrawn(double& drawnIncrement, double& otherIncrement, double otherWeight, double& total) {
    // From ward 1 and booster 1 (total 2), a ward draw leaves ward's increment 0, booster's 1,
    // total 3; a following booster draw sets booster's to 0, ward's to 1, total still 3.
    const double old = drawnIncrement;
    drawnIncrement = 0;
    const double g = growth(otherWeight);
    otherIncrement += g;
    total = total - old + g;
}

}  // namespace

void TableauGenerator::wardKindDrawn() {
    kindDrawn(wardWeightIncrement, boosterWeightIncrement, boosterWeight, roomWeightTotal);
}

void TableauGenerator::boosterKindDrawn() {
    kindDrawn(boosterWeightIncrement, wardWeightIncrement, wardWeight, roomWeightTotal);
}

void TableauGenerator::colourDrawn(DiseaseType colour) {
    growingWeightDrawn(colour, diseaseWeights, diseaseWeightsIncrement, diseaseWeightTotal);
}

void TableauGenerator::boosterTypeDrawn(BoostType type) {
    growingWeightDrawn(type, boosterWeights, boosterWeightsIncrement, boosterWeightTotal);
}

DiseaseType TableauGenerator::walkColours(double r) const {
    if (auto picked = walk(r, diseaseWeights, &diseaseWeightsIncrement)) return *picked;
    // A total out of step with its weights (rounding, negative or undefined
    // weights) can leave the walk empty-handed. The hand must still get a
    // ward, or a refill would never end: take the last colour that can be
    // drawn at all, else the last colour walked.
    for (std::size_t i = diseaseWeights.size(); i-- > 0;) {
        const auto colour = enumFromIndex<DiseaseType>(i);
        if (diseaseWeights[colour] > 0) return colour;
    }
    return enumFromIndex<DiseaseType>(diseaseWeights.size() - 1);
}

std::shared_ptr<Room> TableauGenerator::getOverrideRoom() {
    RoomOverride next = std::move(generateOverride.front());
    generateOverride.pop_front();
    // Without changeWeights, or for a room that is neither ward nor booster, no weight moves.
    if (next.changeWeights) {
        if (auto ward = std::dynamic_pointer_cast<Ward>(next.room)) {
            wardKindDrawn();
            colourDrawn(ward->getDiseaseType());
        } else if (auto booster = std::dynamic_pointer_cast<Booster>(next.room)) {
            boosterKindDrawn();
            boosterTypeDrawn(booster->getType());
        }
    }
    return next.room;
}

RoomList TableauGenerator::generateRoomsStart(Random& random, int size) {
    RoomList rooms;
    // One ward for each colour of positive weight, or for every colour when none is weighted;
    // these wards move no increments.
    for (std::size_t i = 0; i < diseaseWeights.size(); ++i) {
        const auto colour = enumFromIndex<DiseaseType>(i);
        if (diseaseWeights[colour] > 0 || diseaseWeightTotal == 0) rooms.push_back(std::make_shared<Ward>(colour));
    }
    // Grows the list to at least half of size, rounded up: size 6 with two colour wards adds one
    // to reach 3, and size 5 also stops at 3. Overrides served here count whatever room they are.
    while (size * 0.5 > static_cast<double>(rooms.size())) {
        if (!generateOverride.empty()) {
            rooms.push_back(getOverrideRoom());
        } else {
            rooms.push_back(generateWard(random));
        }
    }
    while (static_cast<long long>(rooms.size()) < size) {
        if (!generateOverride.empty()) {
            rooms.push_back(getOverrideRoom());
        } else {
            rooms.push_back(generateBooster(random));
        }
    }
    return rooms;
}

RoomList TableauGenerator::generateRooms(Random& random, int count) {
    RoomList rooms;
    while (static_cast<long long>(rooms.size()) < count) rooms.push_back(generateRoom(random));
    return rooms;
}

std::shared_ptr<Room> TableauGenerator::generateRoom(Random& random) {
    if (!generateOverride.empty()) return getOverrideRoom();
    const double f = random.getFloat();
    // With untouched ward and booster weights of 1 (total 2), a ward comes when f * 2 is below 1;
    // right after a ward draw it needs f * 3 below 1.
    if (wardWeight + wardWeightIncrement > f * roomWeightTotal) {
        wardKindDrawn();
        return generateWard(random);
    }
    boosterKindDrawn();
    return generateBooster(random);
}

std::shared_ptr<Ward> TableauGenerator::generateWard(Random& random) {
    // With no colour weights the ward's own creator picks the colour and no increments move.
    if (diseaseWeightTotal == 0) return Ward::createRandom(random);
    const double r = random.getFloat() * diseaseWeightTotal;
    const DiseaseType colour = walkColours(r);
    colourDrawn(colour);
    return std::make_shared<Ward>(colour);
}

std::shared_ptr<Booster> TableauGenerator::generateBooster(Random& random) {
    BoostType type = BoostType::CAPACITY;
    // When the walk finds nothing, the type stays CAPACITY and no increment moves.
    if (boosterWeightTotal != 0) {
        const double r = random.getFloat() * boosterWeightTotal;
        if (auto picked = walk(r, boosterWeights, &boosterWeightsIncrement)) {
            type = *picked;
            boosterTypeDrawn(type);
        }
    } else if (boostShapeWeightTotal == 0) {
        return Booster::createRandom(random);
    } else {
        // Only shapes weighted: the type comes from the stream's enum pick, drawn before the
        // shape's value.
        type = random.getRandomEnum<BoostType>();
    }

    BoostShape shape = BoostShape::SQUARE;
    if (boostShapeWeightTotal != 0) {
        const double r = random.getFloat() * boostShapeWeightTotal;
        // A failed walk keeps SQUARE.
        if (auto picked = walk<BoostShape>(r, boostShapeWeights, nullptr)) shape = *picked;
    } else {
        shape = random.getRandomEnum<BoostShape>();
    }
    return std::make_shared<Booster>(type, shape);
}

}  // namespace velmora::gl
