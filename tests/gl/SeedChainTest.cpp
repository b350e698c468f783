#include <gtest/gtest.h>

#include <set>

#include "velmora/gl/Random.hpp"
#include "velmora/gl/SeedChain.hpp"

using velmora::gl::clockRandomSeed;
using velmora::gl::isValidRandomSeed;
using velmora::gl::nextRandomSeed;
using velmora::gl::Random;

namespace {

TEST(SeedChain, NextSeedMatchesReferenceValues) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABCDEFGH", "PZMFNBKJ"},
        {"QWERTYUI", "TOBYPLNL"},
    };
    for (const auto& [seed, next] : cases) EXPECT_EQ(nextRandomSeed(seed), next) << seed;
}

TEST(SeedChain, NextSeedIsEightLettersDrawnFromTheTextSeed) {
    // Letter i is floor(f_i * 26) of the i-th float of the seed's own stream.
    auto random = Random::fromText("ABCDEFGH");
    std::string expected;
    for (int i = 0; i < 8; ++i) expected += static_cast<char>('A' + static_cast<int>(random.getFloat() * 26));
    EXPECT_EQ(nextRandomSeed("ABCDEFGH"), expected);
}

TEST(SeedChain, ChainIsDeterministicAndStaysValid) {
    std::string a = "QWERTYUI", b = "QWERTYUI";
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        a = nextRandomSeed(a);
        b = nextRandomSeed(b);
        ASSERT_EQ(a, b);
        ASSERT_TRUE(isValidRandomSeed(a)) << a;
        seen.insert(a);
    }
    EXPECT_GT(seen.size(), 190u);
}

TEST(SeedChain, AnyTextHasANextSeed) {
    // Hashed like any text, so even a corrupt value names a valid seed.
    for (const char* text : {"", "abc", "not a seed", "ÄÖÜ"}) EXPECT_TRUE(isValidRandomSeed(nextRandomSeed(text)));
}

TEST(SeedChain, ClockSeedFollowsTheClockSecond) {
    auto previous = Random::setClock([] { return 1'700'000'000'400.0; });
    const std::string first = clockRandomSeed();
    Random::setClock([] { return 1'700'000'000'499.0; });  // same rounded second
    const std::string second = clockRandomSeed();
    Random::setClock([] { return 1'700'000'001'400.0; });
    const std::string later = clockRandomSeed();
    Random::setClock(previous);
    EXPECT_TRUE(isValidRandomSeed(first));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, later);
}

TEST(SeedChain, ValidSeedsAreExactlyEightCapitalLetters) {
    const std::pair<std::string, bool> cases[] = {
        {"ABCDEFGH", true},   {"ZZZZZZZZ", true},
        {"AAAAAAAA", true},   {"", false},
        {"ABCDEFG", false},   {"ABCDEFGHI", false},
        {"abcdefgh", false},  {"ABCDEFG1", false},
        {"ABCD EFG", false},  {" ABCDEFG", false},
        {"ABCDEFG\n", false}, {"ABC@EFGH", false},
        {"ABCDEFG[", false},  {std::string("ABCD\0EFG", 8), false},
    };
    for (const auto& [seed, valid] : cases) EXPECT_EQ(isValidRandomSeed(seed), valid) << '"' << seed << '"';
}

}  // namespace
