/*
 * Tests the seed chain. nextRandomSeed hashes any text and takes eight capital letters from that
 * stream. clockRandomSeed uses the rounded clock second. isValidRandomSeed accepts exactly eight
 * letters from A to Z. stepRandomSeed takes the stored value and an advance flag and decides which
 * seed a game uses and what to write back. SeedStep fixes the clock and captures trace lines;
 * StoredSeed plays the stored record and logs every write.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "velmora/Trace.hpp"
#include "velmora/gl/Random.hpp"
#include "velmora/gl/SeedChain.hpp"

using velmora::gl::clockRandomSeed;
using velmora::gl::isValidRandomSeed;
using velmora::gl::nextRandomSeed;
using velmora::gl::Random;
using velmora::gl::stepRandomSeed;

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
    // Since f < 1, floor(f * 26) stays within 0..25, so every letter lies between A and Z.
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
    // Fewer than ten repeats are tolerated over the 200 steps of the chain.
    EXPECT_GT(seen.size(), 190u);
}

TEST(SeedChain, AnyTextHasANextSeed) {
    // Hashed like any text, so even a corrupt value names a valid seed.
    for (const char* text : {"", "abc", "not a seed", "ÄÖÜ"}) EXPECT_TRUE(isValidRandomSeed(nextRandomSeed(text)));
}

TEST(SeedChain, ClockSeedFollowsTheClockSecond) {
    // The clock is read in milliseconds. .400 and .499 round to the same second, and one second
    // later gives a different seed.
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

// The stored record as generateSeed sees it: a value or none, and every
// write in order.
struct StoredSeed {
    // nullopt stands for a record with nothing stored.
    std::optional<std::string> value;
    std::vector<std::string> writes;

    // The writer updates value and logs each write. Checking the returned seed against value
    // proves that the seed a game uses is always the stored one.
    std::string step(bool newSeed) {
        const auto seed = stepRandomSeed(value, newSeed, [this](const std::string& text) {
            value = text;
            writes.push_back(text);
        });
        EXPECT_EQ(seed, value);
        return seed;
    }
};

class SeedStep : public ::testing::Test {
protected:
    // A fixed clock makes clockRandomSeed give the same seed throughout a test, and the trace sink
    // collects warnings for checking.
    void SetUp() override {
        previousClock = Random::setClock([] { return 1'700'000'000'000.0; });
        previousSink = velmora::setTraceSink([this](const std::string& line) { traces.push_back(line); });
    }
    // Restored in the reverse order of SetUp.
    void TearDown() override {
        velmora::setTraceSink(previousSink);
        Random::setClock(previousClock);
    }
    Random::Clock previousClock;
    velmora::TraceSink previousSink;
    std::vector<std::string> traces;
};

// With nothing stored and no advance, the clock seed is stored once, with no trace.
TEST_F(SeedStep, FirstRunWithoutAdvanceStoresAndUsesTheClockSeed) {
    StoredSeed stored;
    const auto seed = stored.step(false);
    EXPECT_EQ(seed, clockRandomSeed());
    EXPECT_EQ(stored.writes, std::vector<std::string>{seed});
    EXPECT_TRUE(traces.empty());
}

// With an advance, there are two writes: first the clock seed, then its next seed, which is the
// one the game uses.
TEST_F(SeedStep, FirstRunWithAdvanceStoresTheClockSeedThenItsNext) {
    StoredSeed stored;
    const auto seed = stored.step(true);
    const auto first = clockRandomSeed();
    EXPECT_EQ(stored.writes, (std::vector<std::string>{first, nextRandomSeed(first)}));
    EXPECT_EQ(seed, nextRandomSeed(first));
}

TEST_F(SeedStep, StoredSeedIsReplayedUntilAdvanced) {
    StoredSeed stored{"ABCDEFGH", {}};
    // Two games left before any action: the same level, nothing written.
    EXPECT_EQ(stored.step(false), "ABCDEFGH");
    EXPECT_EQ(stored.step(false), "ABCDEFGH");
    EXPECT_TRUE(stored.writes.empty());
    // The first action of a game advances once; the next game starts there.
    EXPECT_EQ(stored.step(true), "PZMFNBKJ");
    EXPECT_EQ(stored.step(false), "PZMFNBKJ");
    EXPECT_EQ(stored.writes, std::vector<std::string>{"PZMFNBKJ"});
    EXPECT_EQ(stored.step(true), nextRandomSeed("PZMFNBKJ"));
}

// Any invalid record is replaced by the clock seed: one write and one trace mentioning the stored
// random seed.
TEST_F(SeedStep, InvalidStoredSeedIsReplacedByAClockSeed) {
    for (const char* bad : {"", "abcdefgh", "ABCDEFG", "ABCDEFGHI", "ABCD3FGH", "{\"seed\":1}"}) {
        traces.clear();
        StoredSeed stored{std::string(bad), {}};
        const auto seed = stored.step(false);
        EXPECT_EQ(seed, clockRandomSeed()) << bad;
        EXPECT_EQ(stored.writes, std::vector<std::string>{seed});
        ASSERT_EQ(traces.size(), 1u) << bad;
        EXPECT_NE(traces[0].find("stored random seed"), std::string::npos);
    }
    StoredSeed advanced{std::string("nope"), {}};
    // Invalid and advanced: the clock seed is written, then its next seed.
    EXPECT_EQ(advanced.step(true), nextRandomSeed(clockRandomSeed()));
    EXPECT_EQ(advanced.writes.size(), 2u);
}

}  // namespace
