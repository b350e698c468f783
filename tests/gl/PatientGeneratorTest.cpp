/*
 * Tests check how `PatientGenerator` builds each turn's arrivals. They cover its default state,
 * rounding the arrival rate to a patient count, picking each colour by a weighted walk over the
 * disease weights, and handing out queued override lists before any drawing. They also cover level
 * sections, which move weights and rate toward targets one turn at a time. Helpers from
 * RandomSteps force a `Random` to yield a chosen draw and compare two `Random` states to count the
 * steps taken between them, so the tests can check that each arrival costs exactly one draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RandomSteps.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/Random.hpp"

using quillory_test::randomYielding;
using quillory_test::randomYieldingFloat;
using quillory_test::stepsBetween;
using velmora::gl::ColourWeights;
using velmora::gl::DiseaseType;
using velmora::gl::Patient;
using velmora::gl::PatientGenerator;
using velmora::gl::PatientList;
using velmora::gl::Random;

namespace {

// Maps arrivals to their disease types, in order, so whole lists compare as vectors.
std::vector<DiseaseType> colours(const PatientList& patients) {
    std::vector<DiseaseType> out;
    for (const auto& p : patients) out.push_back(p->getDiseaseType());
    return out;
}

}  // namespace

TEST(PatientGenerator, ConstructedState) {
    PatientGenerator generator;
    // A default-constructed generator has all weights at zero, a rate of 4 for both current and
    // final, and no sections or overrides.
    for (double w : generator.getDiseaseWeights()) EXPECT_EQ(w, 0.0);
    for (double w : generator.getFinalWeights()) EXPECT_EQ(w, 0.0);
    EXPECT_EQ(generator.getWeightTotal(), 0.0);
    EXPECT_EQ(generator.getArrivalRate(), 4.0);
    EXPECT_EQ(generator.getFinalArrivalRate(), 4.0);
    EXPECT_EQ(generator.getTimeInSection(), 0);
    EXPECT_TRUE(generator.getLevelSections().empty());
    EXPECT_EQ(generator.getOverrideCount(), 0u);
}

TEST(PatientGenerator, NoWeightsGivesFourUniformArrivalsOneStepEach) {
    auto generator = PatientGenerator::create();
    Random random = Random::fromText("arrivals");
    // A copy of the generator's `Random`: drawing one enum from it per patient must give the same
    // colours. Equal seeds afterward show the generator made no other draws.
    Random replay = random;
    const PatientList arrivals = generator->generatePatients(nullptr, random);
    ASSERT_EQ(arrivals.size(), 4u);
    for (const auto& patient : arrivals) {
        EXPECT_EQ(patient->getDiseaseType(), replay.getRandomEnum<DiseaseType>());
        // New arrivals are in no ward.
        EXPECT_EQ(patient->getCurrentWard(), nullptr);
    }
    EXPECT_EQ(random.getSeed(), replay.getSeed());
    // Each call advances the section time by one, even with no sections.
    EXPECT_EQ(generator->getTimeInSection(), 1);
}

TEST(PatientGenerator, RateRoundsHalfUp) {
    struct Case {
        double rate;
        std::size_t arrivals;
    };
    // Each case pairs a rate with its expected arrivals: the rate rounds half up, so 2.5 gives 3
    // and 2.49 gives 2. Any rate below 0.5, including negative ones, gives none.
    const Case cases[] = {{2.5, 3}, {2.49, 2}, {0.5, 1}, {0.49, 0}, {0, 0}, {-1, 0}, {-0.4, 0}, {4, 4}};
    for (const auto& c : cases) {
        // Both the uniform path and the weighted path must use one draw per arrival. With YELLOW
        // as the only weight, every weighted arrival is YELLOW.
        for (const bool weighted : {false, true}) {
            auto generator = weighted ? PatientGenerator::create(ColourWeights{{DiseaseType::YELLOW, 2}}, c.rate)
                                      : PatientGenerator::create(std::nullopt, c.rate);
            Random random = Random::fromInt(77);
            const Random before = random;
            const auto arrivals = generator->generatePatients(nullptr, random);
            EXPECT_EQ(arrivals.size(), c.arrivals) << "rate " << c.rate;
            EXPECT_EQ(stepsBetween(before, random), static_cast<int>(c.arrivals)) << "rate " << c.rate;
            if (weighted) {
                for (const auto& p : arrivals) EXPECT_EQ(p->getDiseaseType(), DiseaseType::YELLOW);
            }
        }
    }
}

TEST(PatientGenerator, WeightedWalkInColourOrder) {
    // RED 1, BLUE 3: a draw whose value times 4 is below 1 gives RED.
    const ColourWeights weights{{DiseaseType::BLUE, 3}, {DiseaseType::RED, 1}};
    struct Case {
        double f;
        DiseaseType expected;
    };
    // The boundary is 1/4. 0.2499 × 4 = 0.9996 is below RED's 1, giving RED, while 0.2501 × 4 =
    // 1.0004 passes it, giving BLUE. Listing BLUE first does not change that RED is walked first.
    const Case cases[] = {
        {0.1, DiseaseType::RED}, {0.2499, DiseaseType::RED}, {0.2501, DiseaseType::BLUE}, {0.99, DiseaseType::BLUE}};
    for (const auto& c : cases) {
        auto generator = PatientGenerator::create(weights, 1);
        // The total is the sum of the weights, 3 + 1.
        EXPECT_EQ(generator->getWeightTotal(), 4.0);
        Random random = randomYieldingFloat(c.f);
        EXPECT_EQ(colours(generator->generatePatients(nullptr, random)), std::vector{c.expected}) << c.f;
    }
}

TEST(PatientGenerator, RunningSumMustExceedTheDraw) {
    // Weights RED k and BLUE MAX - k give a total of MAX; a draw of k / MAX
    // then makes r exactly k, the running sum at RED: RED is not selected.
    const double max = static_cast<double>(Random::MAX);
    std::int64_t k = 1000000;
    while (static_cast<double>(k) / max * max != static_cast<double>(k)) ++k;
    const ColourWeights weights{{DiseaseType::RED, double(k)}, {DiseaseType::BLUE, max - double(k)}};

    auto equal = PatientGenerator::create(weights, 1);
    Random atSum = randomYielding(k);
    // A draw equal to RED's running sum k does not select RED; the walk goes on to BLUE.
    EXPECT_EQ(colours(equal->generatePatients(nullptr, atSum)), std::vector{DiseaseType::BLUE});

    auto below = PatientGenerator::create(weights, 1);
    Random underSum = randomYielding(k - 1);
    // One below the sum is strictly under it, so RED is chosen.
    EXPECT_EQ(colours(below->generatePatients(nullptr, underSum)), std::vector{DiseaseType::RED});
}

TEST(PatientGenerator, OverrideListsComeFirstAndUnchanged) {
    // Starts with GREEN 1 at rate 2, plus a three-turn section toward RED 3 at rate 5, which adds
    // 1 to the rate per turn.
    auto generator = PatientGenerator::create(ColourWeights{{DiseaseType::GREEN, 1}}, 2);
    generator->addSection(3, ColourWeights{{DiseaseType::RED, 3}}, 5);
    auto a = std::make_shared<Patient>(nullptr, DiseaseType::BROWN);
    auto b = std::make_shared<Patient>(nullptr, DiseaseType::PURPLE);
    // Four queued entries: a two-patient list, an empty list, a null entry and a one-patient list.
    // Each call consumes one entry in order.
    generator->addOverride(PatientList{a, b});
    generator->addOverride(PatientList{});
    generator->addOverride(std::nullopt);
    generator->addOverride(PatientList{b});

    Random random = Random::fromInt(5);
    // A snapshot used to count the draws each call makes.
    Random before = random;
    // First call (the game's first arrivals): the first list, no draw, no section step.
    const PatientList first = generator->generatePatients(nullptr, random);
    EXPECT_EQ(first, (PatientList{a, b}));
    EXPECT_EQ(stepsBetween(before, random), 0);
    // A turn served from an override list leaves the section time and the rate untouched.
    EXPECT_EQ(generator->getTimeInSection(), 0);
    EXPECT_EQ(generator->getArrivalRate(), 2.0);
    // Second: an empty list is still that turn's arrivals.
    EXPECT_TRUE(generator->generatePatients(nullptr, random).empty());
    EXPECT_EQ(stepsBetween(before, random), 0);
    // Third: a null entry lets the turn draw, and the section advances.
    const PatientList third = generator->generatePatients(nullptr, random);
    // The first section step moves the rate from 2 to 3, which gives 3 arrivals at one draw each.
    EXPECT_EQ(generator->getArrivalRate(), 3.0);
    EXPECT_EQ(generator->getTimeInSection(), 1);
    EXPECT_EQ(third.size(), 3u);
    EXPECT_EQ(stepsBetween(before, random), 3);
    // Fourth: the last list; then random turns for good.
    EXPECT_EQ(generator->generatePatients(nullptr, random), PatientList{b});
    EXPECT_EQ(generator->getOverrideCount(), 0u);
    // Overrides are used up, and the second section step brings the rate to 4, so 4 patients
    // arrive.
    EXPECT_EQ(generator->generatePatients(nullptr, random).size(), 4u);
}

TEST(PatientGenerator, TwoOverridesThenRandom) {
    auto generator = PatientGenerator::create(std::nullopt, 1);
    auto a = std::make_shared<Patient>(nullptr, DiseaseType::RED);
    auto b = std::make_shared<Patient>(nullptr, DiseaseType::GREEN);
    generator->addOverride(PatientList{a});
    generator->addOverride(PatientList{b});
    Random random = Random::fromInt(9);
    EXPECT_EQ(generator->generatePatients(nullptr, random).front(), a);
    EXPECT_EQ(generator->generatePatients(nullptr, random).front(), b);
    const auto third = generator->generatePatients(nullptr, random);
    ASSERT_EQ(third.size(), 1u);
    // The third turn draws a new patient instead of reusing an override object.
    EXPECT_NE(third.front(), a);
    EXPECT_NE(third.front(), b);
}

TEST(PatientGenerator, SectionExample) {
    auto generator = PatientGenerator::create(ColourWeights{{DiseaseType::RED, 1}}, 2);
    // Section changes are (target − current) / duration per turn. RED (1 − 1) / 2 = 0, GREEN (1 −
    // 0) / 2 = 0.5 and the rate (4 − 2) / 2 = 1. The final weights and rate hold the targets.
    generator->addSection(2, ColourWeights{{DiseaseType::RED, 1}, {DiseaseType::GREEN, 1}}, 4);
    ASSERT_EQ(generator->getLevelSections().size(), 1u);
    const auto& section = generator->getLevelSections().front();
    EXPECT_EQ(section.duration, 2);
    EXPECT_EQ(section.weightChanges, (ColourWeights{{DiseaseType::RED, 0}, {DiseaseType::GREEN, 0.5}}));
    EXPECT_EQ(section.arrivalChange, 1.0);
    EXPECT_EQ(generator->getFinalArrivalRate(), 4.0);
    EXPECT_EQ(generator->getFinalWeights()[DiseaseType::GREEN], 1.0);

    Random random = Random::fromText("sections");
    struct Step {
        double green, total, rate;
        std::size_t arrivals;
        int timeInSection;
        std::size_t sectionsLeft;
    };
    // Turns 1 and 2 step GREEN to 0.5 and then 1, and the rate to 3 and then 4. On turn 3 the
    // finished section is dropped and the time restarts at 1, and with no sections left it keeps
    // counting.
    const Step steps[] = {{0.5, 1.5, 3, 3, 1, 1}, {1, 2, 4, 4, 2, 1}, {1, 2, 4, 4, 1, 0}, {1, 2, 4, 4, 2, 0}};
    for (const auto& s : steps) {
        const auto arrivals = generator->generatePatients(nullptr, random);
        EXPECT_EQ(generator->getDiseaseWeights()[DiseaseType::GREEN], s.green);
        EXPECT_EQ(generator->getDiseaseWeights()[DiseaseType::RED], 1.0);
        EXPECT_EQ(generator->getWeightTotal(), s.total);
        EXPECT_EQ(generator->getArrivalRate(), s.rate);
        EXPECT_EQ(arrivals.size(), s.arrivals);
        EXPECT_EQ(generator->getTimeInSection(), s.timeInSection);
        EXPECT_EQ(generator->getLevelSections().size(), s.sectionsLeft);
        for (const auto& p : arrivals) {
            // Only colours with a weight above zero are drawn.
            EXPECT_TRUE(p->getDiseaseType() == DiseaseType::RED || p->getDiseaseType() == DiseaseType::GREEN);
        }
    }
}

TEST(PatientGenerator, ChainedSectionsMeasureFromEarlierTargets) {
    auto generator = PatientGenerator::create();
    generator->addSection(2, ColourWeights{{DiseaseType::RED, 4}});
    // The second section is measured from the first's target of 4, not from the starting 0. That
    // gives +2 per turn and then −2, so the trace is 2, 4, 2, 0, 0.
    generator->addSection(2, ColourWeights{{DiseaseType::RED, 0}});
    Random random = Random::fromInt(3);
    std::vector<double> red;
    for (int i = 0; i < 5; ++i) {
        generator->generatePatients(nullptr, random);
        red.push_back(generator->getDiseaseWeights()[DiseaseType::RED]);
    }
    EXPECT_EQ(red, (std::vector<double>{2, 4, 2, 0, 0}));
    EXPECT_EQ(generator->getArrivalRate(), 4.0);  // rate -1: its course unchanged
}

TEST(PatientGenerator, ZeroTurnSectionAppliesAtOnceAndTheNextStartsTheSameCall) {
    auto generator = PatientGenerator::create(ColourWeights{{DiseaseType::BLUE, 1}}, 1);
    generator->addSection(1, std::nullopt, 3);                           // rate 1 -> 3 over one turn
    generator->addSection(0, ColourWeights{{DiseaseType::BLUE, 5}}, 0);  // at once
    generator->addSection(2, ColourWeights{{DiseaseType::BLUE, 1}});
    // A rate-only section stores no weight changes.
    EXPECT_EQ(generator->getLevelSections().front().weightChanges.size(), 0u);

    Random random = Random::fromInt(11);
    generator->generatePatients(nullptr, random);
    // The one-turn section's single step takes the rate from 1 to 3 and leaves BLUE alone.
    EXPECT_EQ(generator->getArrivalRate(), 3.0);
    EXPECT_EQ(generator->getDiseaseWeights()[DiseaseType::BLUE], 1.0);
    // Second call: the first section is done, the 0-turn one applies, and the
    // third takes its first step, all at once.
    EXPECT_TRUE(generator->generatePatients(nullptr, random).empty());
    // The zero-turn section sets BLUE to 5 at once. The next section then steps (1 − 5) / 2 = −2,
    // giving 3, and the zero-turn section's rate of 0 yields no arrivals.
    EXPECT_EQ(generator->getDiseaseWeights()[DiseaseType::BLUE], 3.0);
    EXPECT_EQ(generator->getWeightTotal(), 3.0);
    EXPECT_EQ(generator->getTimeInSection(), 1);
    EXPECT_EQ(generator->getLevelSections().size(), 1u);
    EXPECT_EQ(generator->getArrivalRate(), 0.0);
}

TEST(PatientGenerator, RateOnlySectionLeavesWeights) {
    auto generator = PatientGenerator::create(ColourWeights{{DiseaseType::RED, 2}}, 2);
    // The rate goes from 2 to 6 over four turns, +1 per turn, and the weights are not touched.
    generator->addSection(4, std::nullopt, 6);
    generator->addSection(1, ColourWeights{{DiseaseType::GREEN, 1}});
    EXPECT_EQ(generator->getLevelSections().front().arrivalChange, 1.0);
    // A weight-only section with no rate given leaves the rate's course unchanged, so its change
    // is 0 and the final rate stays 6.
    EXPECT_EQ(generator->getLevelSections().back().arrivalChange, 0.0);
    EXPECT_EQ(generator->getFinalArrivalRate(), 6.0);
    Random random = Random::fromInt(1);
    generator->generatePatients(nullptr, random);
    EXPECT_EQ(generator->getArrivalRate(), 3.0);
    EXPECT_EQ(generator->getDiseaseWeights()[DiseaseType::RED], 2.0);
    EXPECT_EQ(generator->getWeightTotal(), 2.0);
}

TEST(PatientGenerator, NegativeSectionLengthAppliesAtOnce) {
    // Left as given, such a section would be dropped without ever applying,
    // while the next section would chain from its target.
    auto generator = PatientGenerator::create(std::nullopt, 4);
    generator->addSection(-3, ColourWeights{{DiseaseType::RED, 2}}, 1);
    generator->addSection(1, ColourWeights{{DiseaseType::RED, 4}});
    // The negative length is stored as 0, and the change is measured from the starting weight of
    // 0.
    EXPECT_EQ(generator->getLevelSections().front().duration, 0);
    EXPECT_EQ(generator->getLevelSections().front().weightChanges.at(DiseaseType::RED), 2.0);

    Random random = Random::fromInt(21);
    const auto arrivals = generator->generatePatients(nullptr, random);
    EXPECT_EQ(generator->getDiseaseWeights()[DiseaseType::RED], 4.0);  // 2 at once, then the next section's step
    // The zero-turn section's rate of 1 applies at once, so one patient arrives.
    EXPECT_EQ(generator->getArrivalRate(), 1.0);
    EXPECT_EQ(arrivals.size(), 1u);
    generator->generatePatients(nullptr, random);
    EXPECT_EQ(generator->getDiseaseWeights()[DiseaseType::RED], 4.0);
    EXPECT_EQ(generator->getWeightTotal(), 4.0);
}

TEST(PatientGenerator, CreateRandomCountsEachOccurrence) {
    // Each occurrence of a colour adds 1 to its weight, so RED gets 2 and BLUE gets 1, for a total
    // of 3.
    auto generator = PatientGenerator::createRandom({DiseaseType::RED, DiseaseType::RED, DiseaseType::BLUE}, 1);
    EXPECT_EQ(generator->getDiseaseWeights()[DiseaseType::RED], 2.0);
    EXPECT_EQ(generator->getDiseaseWeights()[DiseaseType::BLUE], 1.0);
    EXPECT_EQ(generator->getFinalWeights()[DiseaseType::RED], 2.0);
    EXPECT_EQ(generator->getFinalWeights()[DiseaseType::BLUE], 1.0);
    EXPECT_EQ(generator->getWeightTotal(), 3.0);
    EXPECT_EQ(generator->getArrivalRate(), 1.0);
    // A draw in the top third must still bring a patient (BLUE).
    Random random = randomYieldingFloat(0.9);
    EXPECT_EQ(colours(generator->generatePatients(nullptr, random)), std::vector{DiseaseType::BLUE});
    // Sections chain from the weights it starts with.
    generator->addSection(1, ColourWeights{{DiseaseType::RED, 3}});
    // The change is measured from the starting RED weight of 2: (3 − 2) / 1 = 1.
    EXPECT_EQ(generator->getLevelSections().back().weightChanges.at(DiseaseType::RED), 1.0);
}
