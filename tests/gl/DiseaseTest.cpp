/*
 * Checks the DiseaseType enum and the Disease wrapper. It covers the enum's names and their index
 * order, that name lookup rejects other spellings, and the per-colour starting health, cure rate
 * and capacity. It also checks the debug text and that drawing a random type advances the
 * generator by exactly one step.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "RandomSteps.hpp"
#include "velmora/gl/Disease.hpp"
#include "velmora/gl/DiseaseType.hpp"
#include "velmora/gl/Random.hpp"

using velmora::enumFromName;
using velmora::enumName;
using velmora::enumValues;
using velmora::gl::Disease;
using velmora::gl::DiseaseType;
using velmora::gl::Random;

// enumValues must list the six colours in this order, and enumName and enumFromName must be
// inverses for each of them.
TEST(DiseaseType, NamesAndIndexOrder) {
    const auto values = enumValues<DiseaseType>();
    const char* names[] = {"RED", "GREEN", "BLUE", "YELLOW", "PURPLE", "BROWN"};
    ASSERT_EQ(values.size(), 6u);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(enumName(values[i]), names[i]);
        EXPECT_EQ(enumFromName<DiseaseType>(names[i]), values[i]);
    }
}

// Name lookup is case-sensitive. "red" must throw std::invalid_argument with exactly this message,
// and reaching FAIL means no exception was thrown.
TEST(DiseaseType, UnknownNameIsInvalidConstructor) {
    try {
        enumFromName<DiseaseType>("red");
        FAIL() << "lower-case name accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid constructor");
    }
}

// SCOPED_TRACE labels each failure with the colour. RED is the only colour with cure rate 5, BLUE
// the only one with capacity 2, GREEN starts at 7 health and BROWN at 4.
TEST(DiseaseType, PerColourRules) {
    struct Case {
        DiseaseType type;
        int health, cureRate, capacity;
    };
    const Case cases[] = {
        {DiseaseType::RED, 5, 5, 1},    {DiseaseType::GREEN, 7, 2, 1},  {DiseaseType::BLUE, 5, 2, 2},
        {DiseaseType::YELLOW, 5, 2, 1}, {DiseaseType::PURPLE, 5, 2, 1}, {DiseaseType::BROWN, 4, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(enumName(c.type));
        EXPECT_EQ(velmora::gl::startingHealth(c.type), c.health);
        EXPECT_EQ(velmora::gl::defaultCureRate(c.type), c.cureRate);
        EXPECT_EQ(velmora::gl::defaultCapacity(c.type), c.capacity);
    }
}

// std::map orders keys by the enum's operator<, so RED (index 0) comes before BROWN (index 5) even
// though BROWN was listed first.
TEST(DiseaseType, MapKeyedByColourYieldsIndexOrder) {
    std::map<DiseaseType, int> map{{DiseaseType::BROWN, 1}, {DiseaseType::RED, 2}};
    EXPECT_EQ(map.begin()->first, DiseaseType::RED);
}

TEST(Disease, DebugText) {
    EXPECT_EQ(Disease(DiseaseType::PURPLE).toString(), "Disease: DiseaseType.PURPLE");
    EXPECT_EQ(velmora::gl::diseaseTypeDebugText(DiseaseType::RED), "DiseaseType.RED");
}

TEST(Disease, RandomTypeIsOneUniformStep) {
    // floor(f * 6) picks the index: 0.51 gives 3, YELLOW.
    Random random = quillory_test::randomYieldingFloat(0.51);
    // The generator is copied before the draw so stepsBetween can count how many steps
    // getRandomType consumed.
    const Random before = random;
    EXPECT_EQ(Disease::getRandomType(random), DiseaseType::YELLOW);
    EXPECT_EQ(quillory_test::stepsBetween(before, random), 1);

    // These are both ends of the range: 0.01 * 6 = 0.06 floors to 0 (RED), and 0.99 * 6 = 5.94
    // floors to 5 (BROWN).
    Random low = quillory_test::randomYieldingFloat(0.01);
    EXPECT_EQ(Disease::getRandomType(low), DiseaseType::RED);
    Random high = quillory_test::randomYieldingFloat(0.99);
    EXPECT_EQ(Disease::getRandomType(high), DiseaseType::BROWN);
}
