/*
 * Declares the room dealer and the override entries it serves before any drawn room. The default
 * constructor leaves every colour, booster type and shape weight at 0, so such a generator's wards
 * and boosters come from the rooms' own random creators, while ward and booster weigh 1 each;
 * create fills weights from optional maps. Each growing category keeps base weights,
 * per-alternative increments and a running total that is adjusted at each draw.
 */
#pragma once

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "velmora/Enum.hpp"
#include "velmora/gl/DiseaseType.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/rooms/BoostShape.hpp"
#include "velmora/gl/rooms/BoostType.hpp"

namespace velmora::gl {

class Random;
namespace rooms {
class Booster;
class Ward;
}  // namespace rooms

using RoomList = std::vector<std::shared_ptr<Room>>;

// A fixed room a level queues for the hand; with changeWeights it counts for
// the growing weights as if it had been drawn.
struct RoomOverride {
    std::shared_ptr<Room> room;
    bool changeWeights = true;
};

// Deals the hand's rooms. Ward-or-booster, colour and booster type are drawn
// by weights that grow for every alternative not drawn; shapes by plain
// weights. Owns no random stream: the hand passes its own.
class TableauGenerator {
public:
    // Growth per lost draw is INC_MULT times the base weight plus INC_STATIC; these values make it
    // exactly the base weight.
    static constexpr double INC_STATIC = 0.0;
    static constexpr double INC_MULT = 1.0;

    TableauGenerator();
    virtual ~TableauGenerator() = default;

    // Appends each room in list order behind any already queued; all of them share one
    // changeWeights flag.
    virtual void addOverride(const RoomList& rooms, bool changeWeights = true);
    // Only while an override is queued.
    virtual std::shared_ptr<Room> getOverrideRoom();
    // Builds the starting hand in three stages: colour wards first, then wards or overrides up to
    // half of size, then boosters or overrides up to size.
    virtual RoomList generateRoomsStart(Random& random, int size);
    virtual RoomList generateRooms(Random& random, int count);
    virtual std::shared_ptr<Room> generateRoom(Random& random);
    virtual std::shared_ptr<rooms::Ward> generateWard(Random& random);
    virtual std::shared_ptr<rooms::Booster> generateBooster(Random& random);

    // Absent maps, or keys missing from them, leave those weights at 0.
    static std::shared_ptr<TableauGenerator> create(
        const std::optional<std::map<DiseaseType, double>>& colourWeights = std::nullopt,
        const std::optional<std::map<rooms::BoostType, double>>& boosterTypeWeights = std::nullopt,
        const std::optional<std::map<rooms::BoostShape, double>>& shapeWeights = std::nullopt, double wardWeight = 1,
        double boosterWeight = 1);

    const EnumMap<DiseaseType, double>& getDiseaseWeights() const { return diseaseWeights; }
    const EnumMap<DiseaseType, double>& getDiseaseWeightsIncrement() const { return diseaseWeightsIncrement; }
    double getDiseaseWeightTotal() const { return diseaseWeightTotal; }
    const EnumMap<rooms::BoostType, double>& getBoosterWeights() const { return boosterWeights; }
    const EnumMap<rooms::BoostType, double>& getBoosterWeightsIncrement() const { return boosterWeightsIncrement; }
    double getBoosterWeightTotal() const { return boosterWeightTotal; }
    const EnumMap<rooms::BoostShape, double>& getBoostShapeWeights() const { return boostShapeWeights; }
    double getBoostShapeWeightTotal() const { return boostShapeWeightTotal; }
    double getRoomWeightTotal() const { return roomWeightTotal; }
    double getWardWeightIncrement() const { return wardWeightIncrement; }
    double getBoosterWeightIncrement() const { return boosterWeightIncrement; }
    double getWardWeight() const { return wardWeight; }
    double getBoosterWeight() const { return boosterWeight; }
    std::size_t getOverrideCount() const { return generateOverride.size(); }

private:
    void wardKindDrawn();
    void boosterKindDrawn();
    void colourDrawn(DiseaseType colour);
    void boosterTypeDrawn(rooms::BoostType type);
    DiseaseType walkColours(double r) const;

    EnumMap<DiseaseType, double> diseaseWeights{0.0};
    // Extra weight each colour has gained since it was last drawn; the walk adds it to the base
    // weight.
    EnumMap<DiseaseType, double> diseaseWeightsIncrement{0.0};
    // The sum of base weights and increments, adjusted at each draw.
    double diseaseWeightTotal = 0;
    EnumMap<rooms::BoostType, double> boosterWeights{0.0};
    EnumMap<rooms::BoostType, double> boosterWeightsIncrement{0.0};
    double boosterWeightTotal = 0;
    EnumMap<rooms::BoostShape, double> boostShapeWeights{0.0};
    double boostShapeWeightTotal = 0;
    // 2 matches the default ward and booster weights of 1 each.
    double roomWeightTotal = 2;
    double wardWeightIncrement = 0;
    double boosterWeightIncrement = 0;
    // Served from the front: the first room queued is the first dealt.
    std::list<RoomOverride> generateOverride;
    double wardWeight = 1;
    double boosterWeight = 1;
};

}  // namespace velmora::gl
