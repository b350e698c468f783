/*
 * Tests TableauGenerator, which deals rooms from weights. Ward and booster weights choose the kind
 * of room, colour weights choose a ward's DiseaseType, and type and shape weights choose a
 * booster. Each weighted choice draws one float, scales it by the total and walks the weights.
 * Afterwards, each option not dealt grows by its base weight and the dealt one loses its growth,
 * so options left out become likelier. Overrides queue exact rooms that are dealt first without
 * draws, optionally updating weights as if drawn. kind and state compare rooms by kind and
 * generators by every number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RandomSteps.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/TableauGenerator.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Ward.hpp"

using quillory_test::randomYieldingFloat;
using quillory_test::stepsBetween;
using velmora::gl::DiseaseType;
using velmora::gl::Random;
using velmora::gl::Room;
using velmora::gl::RoomList;
using velmora::gl::TableauGenerator;
using velmora::gl::rooms::Booster;
using velmora::gl::rooms::BoostShape;
using velmora::gl::rooms::BoostType;
using velmora::gl::rooms::Ward;

namespace {

using ColourMap = std::map<DiseaseType, double>;
using TypeMap = std::map<BoostType, double>;
using ShapeMap = std::map<BoostShape, double>;

// "W:RED", "B:CURERATE ROW": what kind of room, without the numbers.
std::string kind(const std::shared_ptr<Room>& room) {
    if (auto ward = std::dynamic_pointer_cast<Ward>(room)) return "W:" + velmora::enumString(ward->getDiseaseType());
    if (auto booster = std::dynamic_pointer_cast<Booster>(room)) {
        return "B:" + velmora::enumString(booster->getType()) + " " +
               (booster->getShape() ? velmora::enumString(*booster->getShape()) : "null");
    }
    return "R";
}

std::vector<std::string> kinds(const RoomList& rooms) {
    std::vector<std::string> out;
    for (const auto& room : rooms) out.push_back(kind(room));
    return out;
}

// Every weight, increment and total, to compare two generators exactly.
std::vector<double> state(const TableauGenerator& g) {
    // The order is fixed, so two generators compare equal only when every weight, increment and
    // total matches exactly.
    std::vector<double> out{g.getDiseaseWeightTotal(), g.getBoosterWeightTotal(),  g.getBoostShapeWeightTotal(),
                            g.getRoomWeightTotal(),    g.getWardWeightIncrement(), g.getBoosterWeightIncrement(),
                            g.getWardWeight(),         g.getBoosterWeight()};
    for (double v : g.getDiseaseWeights()) out.push_back(v);
    for (double v : g.getDiseaseWeightsIncrement()) out.push_back(v);
    for (double v : g.getBoosterWeights()) out.push_back(v);
    for (double v : g.getBoosterWeightsIncrement()) out.push_back(v);
    for (double v : g.getBoostShapeWeights()) out.push_back(v);
    return out;
}

}  // namespace

// By default the kinds weigh 1 each (total 2), and there are no colour, type or shape weights.
TEST(TableauGenerator, ConstructedState) {
    TableauGenerator g;
    EXPECT_EQ(g.getWardWeight(), 1.0);
    EXPECT_EQ(g.getBoosterWeight(), 1.0);
    EXPECT_EQ(g.getRoomWeightTotal(), 2.0);
    EXPECT_EQ(g.getDiseaseWeightTotal(), 0.0);
    EXPECT_EQ(g.getBoosterWeightTotal(), 0.0);
    EXPECT_EQ(g.getBoostShapeWeightTotal(), 0.0);
    EXPECT_EQ(g.getOverrideCount(), 0u);
    EXPECT_EQ(TableauGenerator::INC_STATIC, 0.0);
    EXPECT_EQ(TableauGenerator::INC_MULT, 1.0);
}

// The arguments are colour, type and shape weights, then ward weight 2 and booster weight 0. The
// colour total is 1 + 2.5 = 3.5. create() with no arguments must equal the default constructor.
TEST(TableauGenerator, CreateStoresWeightsAndTotals) {
    auto g = TableauGenerator::create(ColourMap{{DiseaseType::RED, 1}, {DiseaseType::PURPLE, 2.5}},
                                      TypeMap{{BoostType::WAITING, 3}}, ShapeMap{{BoostShape::ROW, 0.5}}, 2, 0);
    EXPECT_EQ(g->getDiseaseWeights()[DiseaseType::PURPLE], 2.5);
    EXPECT_EQ(g->getDiseaseWeightTotal(), 3.5);
    EXPECT_EQ(g->getBoosterWeightTotal(), 3.0);
    EXPECT_EQ(g->getBoostShapeWeightTotal(), 0.5);
    EXPECT_EQ(g->getWardWeight(), 2.0);
    EXPECT_EQ(g->getBoosterWeight(), 0.0);
    EXPECT_EQ(g->getRoomWeightTotal(), 2.0);
    auto defaults = TableauGenerator::create();
    EXPECT_EQ(state(*defaults), state(TableauGenerator()));
}

// Without colour weights, the start hand is one ward of each colour in enum order, with no draws
// and no weight change.
TEST(TableauGenerator, StartHandWithoutWeightsIsSixColoursWithoutADraw) {
    TableauGenerator g;
    Random random = Random::fromInt(4);
    const Random before = random;
    const RoomList hand = g.generateRoomsStart(random, 6);
    EXPECT_EQ(kinds(hand), (std::vector<std::string>{"W:RED", "W:GREEN", "W:BLUE", "W:YELLOW", "W:PURPLE", "W:BROWN"}));
    EXPECT_EQ(stepsBetween(before, random), 0);
    EXPECT_EQ(state(g), state(TableauGenerator()));
    // The colours alone can outgrow a smaller hand.
    EXPECT_EQ(g.generateRoomsStart(random, 4).size(), 6u);
}

// The start hand deals one ward per weighted colour, then weighted wards until half the hand
// (rounded up) is wards, then boosters.
TEST(TableauGenerator, StartHandWithTwoColours) {
    auto g = TableauGenerator::create(ColourMap{{DiseaseType::RED, 1}, {DiseaseType::BLUE, 1}});
    Random random = Random::fromText("start");
    Random replay = random;
    const RoomList hand = g->generateRoomsStart(random, 6);
    ASSERT_EQ(hand.size(), 6u);
    EXPECT_EQ(kind(hand[0]), "W:RED");
    EXPECT_EQ(kind(hand[1]), "W:BLUE");
    // One weighted ward: one draw.
    const double r = replay.getFloat() * 2;
    EXPECT_EQ(kind(hand[2]), r < 1 ? "W:RED" : "W:BLUE");
    // Then three boosters from Booster::createRandom (both booster totals 0).
    for (int i = 3; i < 6; ++i) {
        auto expected = Booster::createRandom(replay);
        EXPECT_EQ(kind(hand[i]), kind(expected));
    }
    // The hand consumed exactly the replayed draws.
    EXPECT_EQ(random.getSeed(), replay.getSeed());
    // The kind weights were never consulted.
    EXPECT_EQ(g->getRoomWeightTotal(), 2.0);
    EXPECT_EQ(g->getBoosterWeightIncrement(), 0.0);
}

TEST(TableauGenerator, OddStartHandHoldsMoreWardsThanBoosters) {
    auto g = TableauGenerator::create(ColourMap{{DiseaseType::GREEN, 1}});
    Random random = Random::fromInt(8);
    // A hand of 5 holds 3 wards and 2 boosters.
    const auto hand = kinds(g->generateRoomsStart(random, 5));
    ASSERT_EQ(hand.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hand[i], "W:GREEN");
    for (int i = 3; i < 5; ++i) EXPECT_EQ(hand[i].substr(0, 2), "B:");
}

TEST(TableauGenerator, ColourWeightsGrowForTheColoursNotDrawn) {
    auto g = TableauGenerator::create(ColourMap{{DiseaseType::RED, 1}, {DiseaseType::BLUE, 1}});
    // GREEN has weight 0, so only RED and BLUE take part.
    Random random = randomYieldingFloat(0.3);  // r = 0.6: RED
    EXPECT_EQ(g->generateWard(random)->getDiseaseType(), DiseaseType::RED);
    EXPECT_EQ(g->getDiseaseWeightsIncrement()[DiseaseType::RED], 0.0);
    EXPECT_EQ(g->getDiseaseWeightsIncrement()[DiseaseType::BLUE], 1.0);
    EXPECT_EQ(g->getDiseaseWeightsIncrement()[DiseaseType::GREEN], 0.0);  // weight 0 never grows
    EXPECT_EQ(g->getDiseaseWeightTotal(), 3.0);
    // Next: r = f * 3; RED only below 1.
    auto low = *g;
    Random a = randomYieldingFloat(0.33);
    // 0.33 * 3 = 0.99, which is below 1, so RED.
    EXPECT_EQ(low.generateWard(a)->getDiseaseType(), DiseaseType::RED);
    EXPECT_EQ(low.getDiseaseWeightTotal(), 4.0);  // BLUE grew to 2
    auto high = *g;
    Random b = randomYieldingFloat(0.34);
    // 0.34 * 3 = 1.02, so BLUE. BLUE's growth returns to 0 while RED grows by its weight of 1.
    EXPECT_EQ(high.generateWard(b)->getDiseaseType(), DiseaseType::BLUE);
    EXPECT_EQ(high.getDiseaseWeightsIncrement()[DiseaseType::BLUE], 0.0);
    EXPECT_EQ(high.getDiseaseWeightsIncrement()[DiseaseType::RED], 1.0);
    EXPECT_EQ(high.getDiseaseWeightTotal(), 3.0);  // 3 - 1 + 1
}

TEST(TableauGenerator, KindWeightsGrowForTheKindNotDrawn) {
    auto g = TableauGenerator::create(ColourMap{{DiseaseType::YELLOW, 1}}, TypeMap{{BoostType::CAPACITY, 1}},
                                      ShapeMap{{BoostShape::ROW, 1}});
    Random ward = randomYieldingFloat(0.4);  // 1 > 0.4 * 2
    EXPECT_EQ(kind(g->generateRoom(ward)), "W:YELLOW");
    EXPECT_EQ(g->getBoosterWeightIncrement(), 1.0);
    EXPECT_EQ(g->getWardWeightIncrement(), 0.0);
    // The total of 3 is ward 1 plus booster 1 plus the booster's growth of 1.
    EXPECT_EQ(g->getRoomWeightTotal(), 3.0);
    // Now a ward only when 1 > f * 3.
    auto wardAgain = *g;
    Random w = randomYieldingFloat(0.33);
    // 0.33 * 3 = 0.99, so a ward again. The booster's growth reaches 2 and the total 4.
    EXPECT_EQ(kind(wardAgain.generateRoom(w)), "W:YELLOW");
    EXPECT_EQ(wardAgain.getBoosterWeightIncrement(), 2.0);
    EXPECT_EQ(wardAgain.getRoomWeightTotal(), 4.0);
    auto booster = *g;
    Random b = randomYieldingFloat(0.34);
    // 0.34 * 3 = 1.02, so a booster. Its growth drops to 0 and the ward grows by 1.
    EXPECT_EQ(kind(booster.generateRoom(b)), "B:CAPACITY ROW");
    EXPECT_EQ(booster.getBoosterWeightIncrement(), 0.0);
    EXPECT_EQ(booster.getWardWeightIncrement(), 1.0);
    EXPECT_EQ(booster.getRoomWeightTotal(), 3.0);  // 3 - 1 + 1
}

// With ward weight 0, random rooms are always boosters, and the ward's growth stays 0 because it
// grows by its weight.
TEST(TableauGenerator, WardWeightZeroNeverDealsARandomWard) {
    auto g = TableauGenerator::create(ColourMap{{DiseaseType::RED, 1}}, std::nullopt, std::nullopt, 0, 1);
    Random random = Random::fromInt(12);
    for (const auto& room : g->generateRooms(random, 40)) EXPECT_NE(std::dynamic_pointer_cast<Booster>(room), nullptr);
    EXPECT_EQ(g->getWardWeightIncrement(), 0.0);
    // The starting hand and overrides still give wards.
    EXPECT_EQ(kind(g->generateRoomsStart(random, 2)[0]), "W:RED");
    g->addOverride({std::make_shared<Ward>(DiseaseType::BROWN)});
    EXPECT_EQ(kind(g->generateRooms(random, 1)[0]), "W:BROWN");
}

// One booster costs two steps, one for the type and one for the shape, even when only one type is
// weighted. The type total stays 2.
TEST(TableauGenerator, BoosterTypeAndShapeWeights) {
    // Type weights only on WAITING: every booster is a WAITING one, and its
    // shape is still drawn (then dropped by the booster).
    auto g =
        TableauGenerator::create(std::nullopt, TypeMap{{BoostType::WAITING, 2}}, ShapeMap{{BoostShape::COLUMN, 1}});
    Random random = Random::fromInt(31);
    const Random before = random;
    auto booster = g->generateBooster(random);
    EXPECT_EQ(kind(booster), "B:WAITING null");
    EXPECT_EQ(stepsBetween(before, random), 2);
    EXPECT_EQ(g->getBoosterWeightTotal(), 2.0);

    auto shapes = TableauGenerator::create(std::nullopt, TypeMap{{BoostType::CURERATE, 1}},
                                           ShapeMap{{BoostShape::SQUARE, 1}, {BoostShape::DIAGONALS, 3}});
    Random r = Random::fromInt(32);
    Random replay = r;
    for (int i = 0; i < 10; ++i) {
        auto b = shapes->generateBooster(r);
        replay.getFloat();
        // The first float picks the type. The second is scaled by the shape total of 4: below 1
        // gives SQUARE, so f = 0.2 gives 0.8 (SQUARE) and f = 0.5 gives 2 (DIAGONALS).
        const BoostShape expected = replay.getFloat() * 4 < 1 ? BoostShape::SQUARE : BoostShape::DIAGONALS;
        EXPECT_EQ(b->getShape(), expected);
    }
    EXPECT_EQ(shapes->getBoostShapeWeightTotal(), 4.0);
}

// The type comes from getRandomEnum, then one float goes to the shape. The weights end unchanged.
TEST(TableauGenerator, UniformTypeWhenOnlyShapesAreWeighted) {
    auto g = TableauGenerator::create(std::nullopt, std::nullopt, ShapeMap{{BoostShape::ADJACENT, 1}});
    Random random = Random::fromInt(40);
    Random replay = random;
    for (int i = 0; i < 10; ++i) {
        auto booster = g->generateBooster(random);
        EXPECT_EQ(booster->getType(), replay.getRandomEnum<BoostType>());
        replay.getFloat();
        // Some boosters come without a shape, so the shape is checked only when present.
        if (booster->getShape()) {
            EXPECT_EQ(*booster->getShape(), BoostShape::ADJACENT);
        }
    }
    EXPECT_EQ(random.getSeed(), replay.getSeed());
    EXPECT_EQ(state(*g),
              state(*TableauGenerator::create(std::nullopt, std::nullopt, ShapeMap{{BoostShape::ADJACENT, 1}})));
}

TEST(TableauGenerator, DrawsPerKindOfRoom) {
    struct Case {
        const char* name;
        std::shared_ptr<TableauGenerator> generator;
        double kindDraw;  // below 0.5 a ward with equal kind weights
        int steps;        // -1: as Booster::createRandom decides
    };
    const auto weighted = [] {
        return TableauGenerator::create(ColourMap{{DiseaseType::RED, 1}}, TypeMap{{BoostType::DEATHCAP, 1}},
                                        ShapeMap{{BoostShape::ROW, 1}});
    };
    const Case cases[] = {
        {"weighted ward", weighted(), 0.2, 2},
        {"uniform ward", TableauGenerator::create(), 0.2, 2},
        {"weighted booster of a global type", weighted(), 0.8, 3},
        {"uniform type, weighted shape",
         TableauGenerator::create(std::nullopt, std::nullopt, ShapeMap{{BoostShape::ROW, 1}}), 0.8, 3},
        {"weighted type, uniform shape", TableauGenerator::create(std::nullopt, TypeMap{{BoostType::CAPACITY, 1}}), 0.8,
         3},
        {"random booster", TableauGenerator::create(), 0.8, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Random random = randomYieldingFloat(c.kindDraw);
        const Random before = random;
        auto room = c.generator->generateRoom(random);
        int expected = c.steps;
        if (expected < 0) {
            auto booster = std::dynamic_pointer_cast<Booster>(room);
            ASSERT_NE(booster, nullptr);
            // One draw goes to the kind, then createRandom spends 2 steps with a shape or 1
            // without.
            expected = 1 + (booster->getShape() ? 2 : 1);
        }
        EXPECT_EQ(stepsBetween(before, random), expected);
    }
}

// Overrides are dealt first, in order across addOverride calls, as the very same objects and
// without draws. A count of zero or less deals nothing.
TEST(TableauGenerator, OverridesComeFirstInOrderWithoutDraws) {
    auto g = TableauGenerator::create(ColourMap{{DiseaseType::RED, 1}});
    auto obstruction = std::make_shared<Room>(true);
    auto ward = std::make_shared<Ward>(DiseaseType::GREEN);
    auto booster = std::make_shared<Booster>(BoostType::SUPERCURE, BoostShape::ROW);
    g->addOverride({obstruction, ward});
    g->addOverride({booster}, false);
    Random random = Random::fromInt(50);
    const Random before = random;
    const RoomList dealt = g->generateRooms(random, 3);
    EXPECT_EQ(dealt, (RoomList{obstruction, ward, booster}));  // the very objects
    EXPECT_EQ(stepsBetween(before, random), 0);
    EXPECT_TRUE(g->generateRooms(random, 0).empty());
    EXPECT_TRUE(g->generateRooms(random, -2).empty());
}

// With one colour, the start hand deals that colour's ward first and then fills the rest with
// overrides, still without draws.
TEST(TableauGenerator, OverridesInTheStartHand) {
    auto g = TableauGenerator::create(ColourMap{{DiseaseType::RED, 1}});
    auto a = std::make_shared<Booster>(BoostType::CAPACITY, BoostShape::ROW);
    auto b = std::make_shared<Ward>(DiseaseType::BROWN);
    auto c = std::make_shared<Ward>(DiseaseType::BLUE);
    g->addOverride({a, b, c}, false);
    Random random = Random::fromInt(60);
    const Random before = random;
    const RoomList hand = g->generateRoomsStart(random, 4);
    EXPECT_EQ(hand, (RoomList{hand[0], a, b, c}));
    EXPECT_EQ(kind(hand[0]), "W:RED");
    EXPECT_EQ(stepsBetween(before, random), 0);
}

// Dealing a room through addOverride with the default flag leaves the generator in the same state
// as drawing it.
TEST(TableauGenerator, OverrideChangesWeightsLikeTheSameRoomDrawn) {
    const auto make = [] {
        return TableauGenerator::create(ColourMap{{DiseaseType::RED, 1}, {DiseaseType::GREEN, 2}},
                                        TypeMap{{BoostType::CAPACITY, 1}, {BoostType::STABILISEQUEUE, 0.5}},
                                        ShapeMap{{BoostShape::ROW, 1}}, 1, 2);
    };
    // A GREEN ward: drawn (f chosen to give a ward, then GREEN) versus dealt.
    {
        auto drawn = make();
        Random random = randomYieldingFloat(0.1);  // 1 > 0.3: ward; the colour draw follows
        Random replay = random;
        replay.getFloat();
        // The replay skips the kind float. The colour total is 3 (RED 1, GREEN 2), and GREEN
        // covers r >= 1.
        const bool green = replay.getFloat() * 3 >= 1;
        auto dealt = make();
        dealt->addOverride({std::make_shared<Ward>(green ? DiseaseType::GREEN : DiseaseType::RED)});
        drawn->generateRoom(random);
        // The override must consume nothing from the stream it is handed.
        Random untouched = Random::fromInt(1);
        dealt->generateRoom(untouched);
        EXPECT_EQ(state(*dealt), state(*drawn));
        EXPECT_EQ(untouched.getSeed(), Random::fromInt(1).getSeed());
    }
    // A STABILISEQUEUE booster.
    {
        auto drawn = make();
        // 0.9 * 3 = 2.7, which lies in the booster range.
        Random random = randomYieldingFloat(0.9);  // booster
        Random replay = random;
        replay.getFloat();
        // The type total is 1.5, and CAPACITY covers r < 1.
        const bool capacity = replay.getFloat() * 1.5 < 1;
        const auto room = std::dynamic_pointer_cast<Booster>(drawn->generateRoom(random));
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->getType(), capacity ? BoostType::CAPACITY : BoostType::STABILISEQUEUE);
        auto dealt = make();
        // The states still match although the shape differs from a drawn one.
        dealt->addOverride({std::make_shared<Booster>(room->getType(), BoostShape::SQUARE)}, true);
        // Dealt inside the starting hand: two colour wards, then the override.
        Random untouched = Random::fromInt(1);
        EXPECT_EQ(dealt->generateRoomsStart(untouched, 3).size(), 3u);
        EXPECT_EQ(untouched.getSeed(), Random::fromInt(1).getSeed());
        EXPECT_EQ(state(*dealt), state(*drawn));
    }
    // changeWeights false, and rooms that are neither, leave everything as it was.
    {
        auto g = make();
        const auto before = state(*g);
        g->addOverride(
            {std::make_shared<Ward>(DiseaseType::RED), std::make_shared<Booster>(BoostType::CAPACITY, BoostShape::ROW)},
            false);
        // A plain room changes nothing even with changeWeights true.
        g->addOverride({std::make_shared<Room>(true)}, true);
        Random random = Random::fromInt(2);
        g->generateRooms(random, 3);
        EXPECT_EQ(state(*g), before);
    }
}

TEST(TableauGenerator, ColourWalkWithoutAPickStillDealsAWard) {
    // Weights that are not finite leave the walk empty-handed; the hand must
    // still get a ward (else a refill would never end), with one draw and the
    // usual weight update.
    struct Case {
        const char* name;
        ColourMap weights;
        DiseaseType expected;
    };
    // An infinite or NaN weight makes the total non-finite, so no scaled draw selects a colour in
    // the walk.
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"infinite weight", ColourMap{{DiseaseType::RED, 1}, {DiseaseType::BLUE, inf}}, DiseaseType::BLUE},
        {"undefined weight", ColourMap{{DiseaseType::GREEN, std::nan("")}}, DiseaseType::BROWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = TableauGenerator::create(c.weights, std::nullopt, std::nullopt, 1, 0);
        Random random = Random::fromInt(70);
        const Random before = random;
        auto ward = g->generateWard(random);
        ASSERT_NE(ward, nullptr);
        EXPECT_EQ(ward->getDiseaseType(), c.expected);
        // The fallback still costs exactly one draw, and the dealt colour's growth is 0.
        EXPECT_EQ(stepsBetween(before, random), 1);
        EXPECT_EQ(g->getDiseaseWeightsIncrement()[c.expected], 0.0);
        // Ward weight 1 and booster weight 0, so a refill of 3 must give three wards and must
        // finish.
        const RoomList refill = g->generateRooms(random, 3);
        ASSERT_EQ(refill.size(), 3u);
        for (const auto& room : refill) EXPECT_NE(std::dynamic_pointer_cast<Ward>(room), nullptr);
    }
    // The walk's usual update: RED grew by its weight when BLUE was dealt.
    auto g = TableauGenerator::create(ColourMap{{DiseaseType::RED, 1}, {DiseaseType::BLUE, inf}});
    Random random = Random::fromInt(71);
    g->generateWard(random);
    // RED's growth equals its base weight of 1.
    EXPECT_EQ(g->getDiseaseWeightsIncrement()[DiseaseType::RED], 1.0);
}
