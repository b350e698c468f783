/*
 * Tests Random, whose state steps by multiplication by 16807 modulo MAX, and the velmora enum
 * helpers it draws from. The checks cover seeding from text through a hash, MD5 output, how
 * out-of-range numeric seeds are folded, seeding from the clock, and how many steps each helper
 * consumes. They also check the boundary picks of getRandomEnum and getRandomArray.
 * positionedBefore builds a state whose next float is chosen exactly, so boundaries can be hit
 * without searching for seeds. The local Colour enum with its EnumNames specialisation gives
 * getRandomEnum six values to pick from.
 */
#include "velmora/gl/Random.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "velmora/Enum.hpp"

using velmora::gl::Random;

namespace {

// Six values, so getRandomEnum maps the float onto six equal slices.
enum class Colour { RED, GREEN, BLUE, YELLOW, PURPLE, BROWN };

}  // namespace

// The names are listed in declaration order. enumFromName and EnumMap::forEach follow this order.
template <>
struct velmora::EnumNames<Colour> {
    static constexpr std::array<std::string_view, 6> names{"RED", "GREEN", "BLUE", "YELLOW", "PURPLE", "BROWN"};
};

namespace {

// A generator whose next getFloat() is exactly numerator / MAX.
Random positionedBefore(std::int64_t nextState) {
    // Step inverse: find the state whose successor is nextState. 16807 has an
    // inverse modulo 2^31 - 1 (it is prime), so walk there with the inverse.
    constexpr std::int64_t inverse = 1407677000;  // 16807 * inverse == 1 (mod MAX)
    // Both factors are below 2^31, so the product fits in int64 before the reduction.
    const std::int64_t previous = (nextState * inverse) % Random::MAX;
    // previous already lies in 1..MAX-1, so fromLong keeps it unchanged.
    return Random::fromLong(previous);
}

// Each text seed is pinned to a fixed state and to its first outputs, so any change in hashing or
// stepping is caught.
TEST(Random, TextSeedsMatchReferenceValues) {
    struct Case {
        const char* text;
        std::int64_t state;
        std::vector<std::int32_t> values;
    };
    const Case cases[] = {
        {"abc", 1325986368, {1415082057, 2050225121, 1758492532}},
        {"", 250370952, {1064125791}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // seedFromString and fromText must agree on the state.
        EXPECT_EQ(Random::seedFromString(c.text), c.state);
        auto r = Random::fromText(c.text);
        EXPECT_EQ(r.getSeed(), c.state);
        for (auto v : c.values) EXPECT_EQ(r.getRandInt(), v);
    }
    // getFloat is the next integer divided by MAX: 1415082057 / 2147483647.
    EXPECT_DOUBLE_EQ(Random::fromText("abc").getFloat(), 1415082057.0 / 2147483647.0);
}

// md5Hex is checked against fixed lowercase hex digests for three inputs, including the empty
// string.
TEST(Random, Md5Vectors) {
    EXPECT_EQ(Random::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Random::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Random::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

// Text seeds always land in 1..MAX-1; 2000 different texts are sampled.
TEST(Random, TextSeedAlwaysInRange) {
    for (int i = 0; i < 2000; ++i) {
        const auto s = Random::seedFromString("seed" + std::to_string(i));
        EXPECT_GE(s, 1);
        EXPECT_LE(s, Random::MAX - 1);
    }
}

// Seeds 0 and MAX are both 0 modulo MAX, and each gives 1 as its first value.
TEST(Random, IntegerSeedZeroGivesOneFirst) {
    auto r = Random::fromInt(0);
    EXPECT_EQ(r.getRandInt(), 1);
    auto f = Random::fromInt(0);
    EXPECT_DOUBLE_EQ(f.getFloat(), 1.0 / 2147483647.0);
    auto m = Random::fromInt(2147483647);
    EXPECT_EQ(m.getRandInt(), 1);
}

// Negative seeds take their magnitude (-5 gives 5), and large seeds are reduced modulo MAX (MAX +
// 7 gives 7).
TEST(Random, NumberSeedsOutsideRangeAreFolded) {
    struct Case {
        std::int64_t seed;
        std::int64_t state;
    };
    const Case cases[] = {
        {-5, 5},
        {Random::MAX + 7, 7},
        {INT64_MIN, (-(INT64_MIN % Random::MAX))},
        {INT64_MAX, INT64_MAX % Random::MAX},
        {123, 123},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        auto r = Random::fromLong(c.seed);
        EXPECT_EQ(r.getSeed(), c.state);
        // Every folded seed yields 100 outputs within 1..MAX-1.
        for (int i = 0; i < 100; ++i) {
            const auto v = r.getRand();
            ASSERT_GE(v, 1);
            ASSERT_LT(v, Random::MAX);
        }
    }
    EXPECT_EQ(Random::fromInt(INT32_MIN).getSeed(), 1);  // 2^31 mod (2^31 - 1)
    EXPECT_EQ(Random::fromInt(-42).getSeed(), 42);
}

// The clock is read in milliseconds. Random() and Random(0) both seed from the rounded second,
// then step twice.
TEST(Random, ClockSeedTakesTwoStepsAndRoundsHalfUp) {
    auto previous = Random::setClock([] { return 1500.0; });  // 1.5 s rounds up to 2
    Random a;
    Random b(std::int64_t{0});
    // setClock is global and returns the previous clock, so the clock is restored as soon as both
    // generators exist.
    Random::setClock(previous);

    auto expected = Random::fromLong(2);
    expected.getRand();
    expected.getRand();
    EXPECT_EQ(a.getSeed(), expected.getSeed());
    EXPECT_EQ(b.getSeed(), expected.getSeed());
    EXPECT_EQ(a.getRand(), b.getRand());  // same second, same sequence
}

// Step costs: a string of length 0 or less costs nothing, and length 8 costs 8 steps. An empty
// array still costs one step and returns nothing. getRandomEnum costs one step.
TEST(Random, StepCounts) {
    auto base = Random::fromText("steps");
    auto r = base;

    EXPECT_EQ(r.getRandomString("ABC", 0), "");
    EXPECT_EQ(r.getRandomString("ABC", -3), "");
    EXPECT_EQ(r.getSeed(), base.getSeed());

    auto s = base;
    EXPECT_EQ(s.getRandomString("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 8).size(), 8u);
    auto t = base;
    for (int i = 0; i < 8; ++i) t.getRand();
    EXPECT_EQ(s.getSeed(), t.getSeed());

    auto e = base;
    EXPECT_FALSE(e.getRandomArray(std::vector<std::string>{}).has_value());
    auto one = base;
    one.getRand();
    EXPECT_EQ(e.getSeed(), one.getSeed());

    auto g = base;
    g.getRandomEnum<Colour>();
    EXPECT_EQ(g.getSeed(), one.getSeed());
}

TEST(Random, RandomStringUsesFloorOfFloat) {
    auto r = Random::fromText("abc");
    auto copy = r;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto text = r.getRandomString(alphabet, 8);
    for (char c : text) {
        // The copy replays the same floats, so each letter must be alphabet[floor(f * 26)].
        EXPECT_EQ(c, alphabet[static_cast<std::size_t>(copy.getFloat() * 26)]);
    }
}

// below is floor(MAX / 6), so f < 1/6 and the index is 0. (5 * MAX + 5) / 6 is the ceiling of 5 *
// MAX / 6, so f >= 5/6 and the index is 5. MAX - 1 gives the largest f, and the index still stops
// at 5, never 6.
TEST(Random, RandomEnumBoundaries) {
    // Just below 1/6 picks the first value; 5/6 and above the last.
    const auto below = static_cast<std::int64_t>(Random::MAX / 6);
    auto a = positionedBefore(below);
    EXPECT_EQ(a.getRandomEnum<Colour>(), Colour::RED);
    const auto atFiveSixths = (5 * Random::MAX + 5) / 6;
    auto b = positionedBefore(atFiveSixths);
    EXPECT_EQ(b.getRandomEnum<Colour>(), Colour::BROWN);
    auto c = positionedBefore(Random::MAX - 1);
    EXPECT_EQ(c.getRandomEnum<Colour>(), Colour::BROWN);
}

// State 1 gives the smallest float, which picks the first item; MAX - 1 picks the last.
TEST(Random, RandomArrayPicks) {
    const std::vector<std::string> items{"a", "b", "c"};
    auto r = positionedBefore(1);
    EXPECT_EQ(r.getRandomArray(items), "a");
    auto s = positionedBefore(Random::MAX - 1);
    EXPECT_EQ(s.getRandomArray(items), "c");
}

TEST(Random, SameTextSameSequence) {
    auto a = Random::fromText("QUILLORY");
    auto b = Random::fromText("QUILLORY");
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.getRand(), b.getRand());
}

// enumFromName is case sensitive, and "brown" throws "Invalid constructor". The EnumMap fills
// every value with 1.0, and forEach visits them in declaration order.
TEST(Enum, NamesIndexLookupAndMaps) {
    EXPECT_EQ(velmora::enumName(Colour::PURPLE), "PURPLE");
    EXPECT_EQ(velmora::enumIndex(Colour::BLUE), 2u);
    EXPECT_EQ(velmora::enumFromName<Colour>("BROWN"), Colour::BROWN);
    try {
        velmora::enumFromName<Colour>("brown");
        FAIL() << "expected a throw";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Invalid constructor");
    }
    velmora::EnumMap<Colour, double> weights(1.0);
    weights[Colour::GREEN] = 3;
    std::string order;
    weights.forEach([&](Colour c, double w) { order += std::string(velmora::enumName(c)) + "=" + std::to_string(int(w)) + " "; });
    EXPECT_EQ(order, "RED=1 GREEN=3 BLUE=1 YELLOW=1 PURPLE=1 BROWN=1 ");
}

}  // namespace
