/*
 * Tests generateRandomLevel, which reads the hospital's seeded stream to choose a level and then
 * fills that hospital and its Tableau with it. Every test builds its model through RandomGame: a
 * hospital made with 5 (the tests scan a 5 by 5 grid) from an eight-letter seed, then a Tableau on
 * that hospital, then the level. Fixed seeds pin the exact picks, kill number, obstructions, start
 * rate and section durations. Other tests check the end condition, the hand's generator, the
 * patient queue's generator, the grid after init, and that level.draws equals the hospital steps
 * used. A final run checks invariants over 400 seeds from the seed chain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "HospitalFixture.hpp"
#include "RandomSteps.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/PatientGenerator.hpp"
#include "velmora/gl/PatientQueue.hpp"
#include "velmora/gl/RandomLevelGenerator.hpp"
#include "velmora/gl/Room.hpp"
#include "velmora/gl/SeedChain.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/TableauGenerator.hpp"
#include "velmora/gl/rooms/Lobby.hpp"

using velmora::gl::DiseaseType;
using velmora::gl::generateRandomLevel;
using velmora::gl::Hospital;
using velmora::gl::RandomLevel;
using velmora::gl::Tableau;

namespace {

// Each test gets its own analytics reporter and trace sink.
class RandomLevelGenerator : public quillory_test::HospitalFixture {};

// A random game's model as the play scene builds it for a seed.
struct RandomGame {
    // The order is fixed: the Tableau must exist before generateRandomLevel, because the level
    // also configures the tableau's hand generator.
    explicit RandomGame(const std::string& seed) {
        hospital = std::make_unique<Hospital>(5, seed, "RANDOM");
        tableau = std::make_unique<Tableau>(hospital.get());
        level = generateRandomLevel(*hospital, *tableau);
    }
    // Held by unique_ptr so the raw pointer handed to the Tableau stays valid even when a
    // RandomGame is moved or returned.
    std::unique_ptr<Hospital> hospital;
    std::unique_ptr<Tableau> tableau;
    RandomLevel level;
};

// Lists each section's duration in order, so a whole schedule can be compared in one expectation.
std::vector<int> durations(const RandomLevel& level) {
    std::vector<int> out;
    for (const auto& section : level.sections) out.push_back(section.duration);
    return out;
}

// Two worked seeds pin the complete output. A change to the order of draws in the generator shows
// up here first.
TEST_F(RandomLevelGenerator, MatchesTheWorkedSeeds) {
    {
        RandomGame game("ABCDEFGH");
        const auto& level = game.level;
        EXPECT_EQ(level.picks,
                  (std::vector{DiseaseType::GREEN, DiseaseType::YELLOW, DiseaseType::RED, DiseaseType::BLUE}));
        EXPECT_EQ(level.killNumber, 20);
        ASSERT_EQ(level.obstructions.size(), 3u);
        EXPECT_EQ(level.obstructions[0].x, 0);
        EXPECT_EQ(level.obstructions[0].y, 4);
        EXPECT_EQ(level.obstructions[1].x, 4);
        EXPECT_EQ(level.obstructions[1].y, 3);
        EXPECT_EQ(level.obstructions[2].x, 0);
        EXPECT_EQ(level.obstructions[2].y, 2);
        // The start rate is only pinned to four decimals; a tolerance of 5e-5 accepts any value
        // that rounds to 4.5103.
        EXPECT_NEAR(level.startRate, 4.5103, 5e-5);
        // A zero marks a section that applies at once. The closing section is the last entry and
        // always has duration 0.
        EXPECT_EQ(durations(level), (std::vector{2, 4, 0, 2, 5, 0, 5, 2, 0, 2, 0}));
        EXPECT_EQ(level.sections.back().rate, 2);
    }
    {
        RandomGame game("QWERTYUI");
        const auto& level = game.level;
        EXPECT_EQ(level.picks, (std::vector{DiseaseType::BROWN, DiseaseType::YELLOW}));
        EXPECT_EQ(level.killNumber, 12);
        std::vector<std::pair<int, int>> cells;
        for (const auto& cell : level.obstructions) cells.emplace_back(cell.x, cell.y);
        // Obstructions are compared as an ordered vector, so the order in which the cells are
        // generated matters as well as the cells themselves.
        EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {1, 4}, {1, 3}}));
        EXPECT_NEAR(level.startRate, 2.1519, 5e-5);
    }
}

// Two games built from the same seed must agree on every field. startRate is compared exactly
// here, not within a tolerance.
TEST_F(RandomLevelGenerator, SameSeedGivesTheSameLevel) {
    RandomGame a("LIYVSZCX"), b("LIYVSZCX");
    EXPECT_EQ(a.level.picks, b.level.picks);
    EXPECT_EQ(a.level.killNumber, b.level.killNumber);
    EXPECT_EQ(a.level.description, b.level.description);
    EXPECT_EQ(a.level.startRate, b.level.startRate);
    EXPECT_EQ(a.level.draws, b.level.draws);
    ASSERT_EQ(a.level.sections.size(), b.level.sections.size());
    for (std::size_t i = 0; i < a.level.sections.size(); ++i) {
        EXPECT_EQ(a.level.sections[i].duration, b.level.sections[i].duration);
        EXPECT_EQ(a.level.sections[i].weights, b.level.sections[i].weights);
        EXPECT_EQ(a.level.sections[i].rate, b.level.sections[i].rate);
    }
    // Both streams must also end at the same state, so that play after generation replays
    // identically.
    EXPECT_EQ(a.hospital->getRandom().getSeed(), b.hospital->getRandom().getSeed());
    EXPECT_EQ(a.tableau->getRandom().getSeed(), b.tableau->getRandom().getSeed());
}

// level.draws must count exactly the hospital steps used. stepsBetween walks a copy of the
// starting state forward until it matches the final state, up to 1000 steps. The seeds include the
// no-obstruction and duplicate-cell cases tested below.
TEST_F(RandomLevelGenerator, CountsEveryValueItTakesFromTheHospital) {
    for (const char* seed : {"ABCDEFGH", "QWERTYUI", "UQEJZYIV", "NYKUCWVS"}) {
        Hospital hospital(5, seed, "RANDOM");
        Tableau tableau(&hospital);
        // This copy is taken before generation, so stepsBetween can count forward from it.
        const auto before = hospital.getRandom();
        const auto level = generateRandomLevel(hospital, tableau);
        EXPECT_EQ(quillory_test::stepsBetween(before, hospital.getRandom()), level.draws) << seed;
    }
}

TEST_F(RandomLevelGenerator, FillsTheModel) {
    RandomGame game("ABCDEFGH");
    auto& hospital = *game.hospital;
    const auto& level = game.level;
    // For this seed the cure target is 50. The kill target equals level.killNumber, which is 20
    // here.
    EXPECT_EQ(hospital.getEndCondition().getNumPatsToCure(), 50);
    EXPECT_EQ(hospital.getEndCondition().getNumPatsToKill(), 20);
    EXPECT_EQ(hospital.getDescription(), "Random level with colours: green, yellow, red and blue.");

    // The hand: six rooms, colours only from the picks, no death-cap boosters
    // and no square or row-and-column shapes.
    EXPECT_EQ(game.tableau->getHand().size(), 6u);
    // The hand's generator is the TableauGenerator the level set up. Its weights show which
    // colours and boosters the level allows.
    const auto& hand = *game.tableau->getGenerator();
    // For every DiseaseType value, the colour has a positive weight exactly when it is among the
    // picks.
    for (const auto colour : velmora::enumValues<DiseaseType>()) {
        const bool picked = std::find(level.picks.begin(), level.picks.end(), colour) != level.picks.end();
        EXPECT_EQ(hand.getDiseaseWeights()[colour] > 0, picked) << velmora::enumString(colour);
    }
    using velmora::gl::rooms::BoostShape;
    using velmora::gl::rooms::BoostType;
    EXPECT_EQ(hand.getBoosterWeights()[BoostType::DEATHCAP], 0);
    EXPECT_EQ(hand.getBoostShapeWeights()[BoostShape::SQUARE], 0);
    EXPECT_EQ(hand.getBoostShapeWeights()[BoostShape::ROWANDCOL], 0);
    EXPECT_EQ(hand.getBoostShapeWeights()[BoostShape::ROW], 1);

    // The queue's generator: every section, in order, then the closing one.
    const auto generator = hospital.getPatientQueue().getGenerator();
    // Asserted rather than expected, because the generator is dereferenced below.
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->getLevelSections().size(), level.sections.size());
    EXPECT_EQ(generator->getArrivalRate(), 4);  // int(4.51...)
    // The closing arrival rate and closing weights come from the last section, whose rate is 2.
    EXPECT_EQ(generator->getFinalArrivalRate(), 2);
    for (const auto& [colour, weight] : level.sections.back().weights) {
        EXPECT_EQ(generator->getFinalWeights()[colour], weight);
    }
    // The closing section repeats the colour weights of the section before it.
    EXPECT_EQ(level.sections.back().weights, level.sections[level.sections.size() - 2].weights);

    // Obstructions stand as permanent plain rooms; the rest of the grid is empty.
    hospital.init();
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            const auto room = hospital.getRoom(x, y);
            // The cells this seed generated: (0,4), (4,3) and (0,2).
            const bool obstructed = (x == 0 && (y == 4 || y == 2)) || (x == 4 && y == 3);
            // Cell (4,2) holds the Lobby. It is tested first so that it is counted neither as an
            // obstruction nor as an empty cell.
            if (x == 4 && y == 2) {
                EXPECT_TRUE(std::dynamic_pointer_cast<velmora::gl::rooms::Lobby>(room));
            } else if (obstructed) {
                ASSERT_TRUE(room);
                EXPECT_TRUE(room->permanent);
            } else {
                EXPECT_FALSE(room) << x << "," << y;
            }
        }
    }
}

// Counts the plain obstructions standing after init.
int obstructionsOnTheGrid(Hospital& hospital) {
    int count = 0;
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            const auto room = hospital.getRoom(x, y);
            // The Lobby cast excludes the lobby cell whatever its permanent flag is, so only
            // obstructions are counted.
            if (room && room->permanent && !std::dynamic_pointer_cast<velmora::gl::rooms::Lobby>(room)) ++count;
        }
    }
    return count;
}

// Each seed was chosen to hit one edge case of obstruction placement.
TEST_F(RandomLevelGenerator, ObstructionEdgeCases) {
    {
        RandomGame game("UQEJZYIV");  // draws none
        EXPECT_TRUE(game.level.obstructions.empty());
        game.hospital->init();
        EXPECT_EQ(obstructionsOnTheGrid(*game.hospital), 0);
    }
    {
        RandomGame game("NYKUCWVS");  // draws one cell twice
        std::set<std::pair<int, int>> cells;
        for (const auto& cell : game.level.obstructions) cells.insert({cell.x, cell.y});
        // This assertion proves the seed really drew a duplicate cell. Without it, the rest of the
        // block would test nothing.
        ASSERT_LT(cells.size(), game.level.obstructions.size());
        // An obstruction drawn on the lobby's cell does not stand there, so that cell leaves the
        // expected count. For example, the draws (1,1), (1,1) and (3,0) give a set of two cells,
        // and the grid must show 2.
        cells.erase({4, 2});
        game.hospital->init();
        EXPECT_EQ(obstructionsOnTheGrid(*game.hospital), static_cast<int>(cells.size()));
    }
    {
        RandomGame game("LANAZYHL");  // draws the lobby's cell
        bool onLobby = false;
        for (const auto& cell : game.level.obstructions) onLobby = onLobby || (cell.x == 4 && cell.y == 2);
        ASSERT_TRUE(onLobby);
        game.hospital->init();
        // The lobby survives even when an obstruction is drawn on its cell.
        EXPECT_TRUE(std::dynamic_pointer_cast<velmora::gl::rooms::Lobby>(game.hospital->getRoom(4, 2)));
    }
}

// The picks are joined in order, with commas between them and "and" before the last one, and the
// sentence ends with a full stop. Two picks get only "and".
TEST_F(RandomLevelGenerator, DescriptionsListThePicksInOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"VZGKGQKE", "Random level with colours: green and red."},
        {"LIYVSZCX", "Random level with colours: purple, red and orange."},
        {"ABCDEFGH", "Random level with colours: green, yellow, red and blue."},
    };
    for (const auto& [seed, text] : cases) EXPECT_EQ(RandomGame(seed).level.description, text) << seed;
}

// Colour names are lower case; BROWN is shown as "orange".
TEST_F(RandomLevelGenerator, ColourNames) {
    const std::pair<DiseaseType, const char*> cases[] = {
        {DiseaseType::RED, "red"},       {DiseaseType::GREEN, "green"},   {DiseaseType::BLUE, "blue"},
        {DiseaseType::YELLOW, "yellow"}, {DiseaseType::PURPLE, "purple"}, {DiseaseType::BROWN, "orange"},
    };
    for (const auto& [colour, name] : cases) EXPECT_EQ(velmora::gl::randomLevelColourName(colour), name);
}

// Properties every level keeps, over a run of the seed chain.
TEST_F(RandomLevelGenerator, InvariantsOverManySeeds) {
    // Each pass advances the chain before building a game, so AAAAAAAA itself is never tested.
    std::string seed = "AAAAAAAA";
    // Maps each pick count to the set of kill numbers seen for it. The ranges are checked after
    // the loop.
    std::map<std::size_t, std::set<int>> killsByColours;
    for (int i = 0; i < 400; ++i) {
        seed = velmora::gl::nextRandomSeed(seed);
        RandomGame game(seed);
        const auto& level = game.level;
        SCOPED_TRACE(seed);

        ASSERT_GE(level.picks.size(), 2u);
        ASSERT_LE(level.picks.size(), 4u);
        EXPECT_EQ(std::set<DiseaseType>(level.picks.begin(), level.picks.end()).size(), level.picks.size());
        // The kill number is 2n - 2, plus 5 for each YELLOW, PURPLE or BROWN pick and 3 for each
        // other pick. For ABCDEFGH: 6 + 3 + 5 + 3 + 3 = 20. For QWERTYUI: 2 + 5 + 5 = 12.
        int kill = 2 * static_cast<int>(level.picks.size()) - 2;
        for (const auto colour : level.picks) {
            const bool strong =
                colour == DiseaseType::YELLOW || colour == DiseaseType::PURPLE || colour == DiseaseType::BROWN;
            kill += strong ? 5 : 3;
        }
        EXPECT_EQ(level.killNumber, kill);
        killsByColours[level.picks.size()].insert(level.killNumber);

        // At most five obstructions, and a start rate between 0.75 and 5.25.
        EXPECT_LE(level.obstructions.size(), 5u);
        EXPECT_GE(level.startRate, 0.75);
        EXPECT_LE(level.startRate, 5.25);

        // There is at least one real section plus the closing one. The first section always takes
        // its time (2 to 5), and the closing one has duration 0 and rate 2.
        ASSERT_GE(level.sections.size(), 2u);
        EXPECT_GE(level.sections.front().duration, 2);
        EXPECT_LE(level.sections.front().duration, 5);
        EXPECT_EQ(level.sections.back().duration, 0);
        EXPECT_EQ(level.sections.back().rate, 2);
        // The closing section is excluded from the loop; it was checked separately above.
        for (std::size_t s = 0; s + 1 < level.sections.size(); ++s) {
            const auto& section = level.sections[s];
            EXPECT_TRUE(section.duration == 0 || (section.duration >= 2 && section.duration <= 5));
            // A section that applies at once is followed by one that takes its time.
            if (section.duration == 0 && s + 2 < level.sections.size()) {
                EXPECT_GE(level.sections[s + 1].duration, 2);
            }
        }
        for (const auto& section : level.sections) {
            ASSERT_EQ(section.weights.size(), level.picks.size());
            bool someColour = false;
            for (const auto& [colour, weight] : section.weights) {
                someColour = someColour || weight > 0;
                // Weights are multiples of 0.2. For example, 0.4 * 5 = 2 is whole, while 0.3 * 5 =
                // 1.5 would fail.
                const double fifths = weight * 5;
                EXPECT_EQ(fifths, std::round(fifths));
                EXPECT_GE(weight, 0);
                EXPECT_LE(weight, 1);
            }
            // Each section gives at least one colour a positive weight.
            EXPECT_TRUE(someColour);
        }
    }
    // Kill numbers by colour count.
    const std::map<std::size_t, std::pair<int, int>> ranges{{2, {8, 12}}, {3, {13, 19}}, {4, {20, 24}}};
    for (const auto& [count, kills] : killsByColours) {
        EXPECT_GE(*kills.begin(), ranges.at(count).first);
        EXPECT_LE(*kills.rbegin(), ranges.at(count).second);
    }
    // All three pick counts must appear within the 400 seeds.
    EXPECT_EQ(killsByColours.size(), 3u);
}

// Three strong colours plus RED reach the top of the four-colour range: 6 + 5 + 5 + 5 + 3 = 24.
TEST_F(RandomLevelGenerator, FourHardColoursAllowTheMostDeaths) {
    const auto level = RandomGame("KOKBJSDI").level;
    EXPECT_EQ(std::set<DiseaseType>(level.picks.begin(), level.picks.end()),
              (std::set{DiseaseType::RED, DiseaseType::YELLOW, DiseaseType::PURPLE, DiseaseType::BROWN}));
    EXPECT_EQ(level.killNumber, 24);
}

}  // namespace
