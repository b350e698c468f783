/*
 * Tests a Tableau, the hand of rooms dealt from the hospital's random stream: its seed, the
 * starting deal, refills after a room is removed, the draw that empties and redeals the hand as
 * the turn's action, and that equal seeds give equal hands. The fixture builds a hospital, then a
 * Tableau whose roomsAdded and emptyTableau callbacks, with the hospital's onActionPerformed,
 * append short strings to `calls`. Each test can then check both the hand and the order of the
 * notifications. The tests that draw call hospital->init() before tableau->init().
 */
#include <gtest/gtest.h>

#include "gl/HospitalFixture.hpp"
#include "gl/RandomSteps.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/TableauGenerator.hpp"

namespace quillory_test {
namespace {

using velmora::gl::Random;
using velmora::gl::RoomList;
using velmora::gl::Tableau;
using velmora::gl::TableauGenerator;

class TableauTest : public HospitalFixture {
protected:
    // The hand is built right after the board, as the hand view does.
    void build(const std::string& seed = "hand") {
        hospital = newHospital(seed);
        // The queue's generator is set before the Tableau is made; TakesTheSecondValueOfTheGame
        // expects the queue to hold the first value of the seed's stream and the tableau the
        // second.
        hospital->getPatientQueue().setGenerator(velmora::gl::PatientGenerator::create(std::nullopt, 0));
        // The Tableau gets a raw pointer, so the fixture keeps `hospital` alive as long as
        // `tableau`.
        tableau = std::make_shared<Tableau>(hospital.get());
        // The list is kept so tests can compare the dealt rooms with the hand by pointer, not only
        // by count.
        tableau->roomsAdded = [this](RoomList rooms) {
            calls.push_back("added " + std::to_string(rooms.size()));
            lastAdded = std::move(rooms);
        };
        // The hand's size is read when the callback runs, so "empty 0" shows the hand was already
        // cleared.
        tableau->emptyTableau = [this] { calls.push_back("empty " + std::to_string(tableau->getHand().size())); };
        hospital->onActionPerformed = [this] { calls.push_back("action"); };
    }

    // Texts let two runs with different room objects be compared by value.
    static std::vector<std::string> texts(const RoomList& rooms) {
        std::vector<std::string> out;
        for (const auto& room : rooms) out.push_back(room->toString());
        return out;
    }

    std::shared_ptr<Hospital> hospital;
    std::shared_ptr<Tableau> tableau;
    // Notifications in the order they fired, e.g. "empty 0", "added 6", "action" for one draw.
    std::vector<std::string> calls;
    RoomList lastAdded;
};

// With seed text "second value", the tableau's seed is a Random built from the stream's second
// value, and the hospital's Random sits where the stream is after two draws.
TEST_F(TableauTest, TakesTheSecondValueOfTheGame) {
    build("second value");
    auto stream = Random::fromText("second value");
    stream.getRand();  // the queue's
    const Random expected(stream.getRand());
    EXPECT_EQ(tableau->getRandom().getSeed(), expected.getSeed());
    EXPECT_EQ(hospital->getRandom().getSeed(), stream.getSeed());
    // Before init the tableau has no size and no rooms.
    EXPECT_EQ(tableau->getMaxSize(), 0);
    EXPECT_TRUE(tableau->getHand().empty());
}

// The whole starting hand arrives in a single roomsAdded call, not one call per room.
TEST_F(TableauTest, InitDealsTheStartingHandWithOneCall) {
    build();
    tableau->init(Tableau::DEFAULT_SIZE);
    EXPECT_EQ(tableau->getMaxSize(), 6);
    EXPECT_EQ(calls, std::vector<std::string>{"added 6"});
    EXPECT_EQ(lastAdded, tableau->getHand());
    // The default generator deals one ward of every colour first.
    EXPECT_EQ(texts(tableau->getHand()),
              (std::vector<std::string>{"W:RED CR:5 CA:1", "W:GREEN CR:2 CA:1", "W:BLUE CR:2 CA:2",
                                        "W:YELLOW CR:2 CA:1", "W:PURPLE CR:2 CA:1", "W:BROWN CR:2 CA:1"}));
    // A second init replaces the hand without an empty call.
    tableau->init(3);
    // init(3) still deals six rooms, one ward per colour, in one call.
    EXPECT_EQ(calls, (std::vector<std::string>{"added 6", "added 6"}));
    EXPECT_EQ(tableau->getHand().size(), 6u);  // a starting hand may exceed the size
}

// Removal matches the hand's pointers, and each removal fires roomsAdded even when nothing is
// dealt.
TEST_F(TableauTest, RemoveRoomRefillsByIdentity) {
    build();
    tableau->init(6);
    calls.clear();
    auto third = tableau->getHand()[2];
    const auto rest = RoomList{tableau->getHand()[0], tableau->getHand()[1], tableau->getHand()[3],
                               tableau->getHand()[4], tableau->getHand()[5]};
    // The third room is the blue ward, but a new Ward of the same colour is not it: nothing is
    // removed and the refill adds 0.
    tableau->removeRoom(std::make_shared<Ward>(DiseaseType::BLUE));  // an equal room, not the same one
    EXPECT_EQ(calls, std::vector<std::string>{"added 0"});
    // With the real room gone, one room is dealt at the back and the other five keep their order.
    tableau->removeRoom(third);
    EXPECT_EQ(calls, (std::vector<std::string>{"added 0", "added 1"}));
    ASSERT_EQ(tableau->getHand().size(), 6u);
    EXPECT_EQ(RoomList(tableau->getHand().begin(), tableau->getHand().begin() + 5), rest);
    EXPECT_EQ(tableau->getHand().back(), lastAdded.front());
}

// Overrides fix the first rooms the generator deals next.
TEST_F(TableauTest, DrawEmptiesDealsThenTakesTheAction) {
    build();
    auto generator = std::make_shared<TableauGenerator>();
    tableau->setGenerator(generator);
    hospital->init();
    tableau->init(6);
    auto forcedA = std::make_shared<Ward>(DiseaseType::PURPLE);
    auto forcedB = std::make_shared<Booster>(BoostType::WAITING, std::nullopt);
    generator->addOverride({forcedA, forcedB});
    calls.clear();
    ASSERT_TRUE(tableau->fillTableauRandom());
    // The draw clears the hand, deals six with forcedA and forcedB first, then spends the action.
    EXPECT_EQ(calls, (std::vector<std::string>{"empty 0", "added 6", "action"}));
    ASSERT_EQ(tableau->getHand().size(), 6u);
    EXPECT_EQ(tableau->getHand()[0], forcedA);
    EXPECT_EQ(tableau->getHand()[1], forcedB);
    EXPECT_EQ(hospital->getTurnNumber(), 1);
    // The draw was the turn's action, so none is left.
    EXPECT_FALSE(hospital->canAct());
}

// After passAction the action is spent, so a draw is refused before it touches the hand, the
// random stream, the callbacks or the transport.
TEST_F(TableauTest, RefusedDrawChangesNothing) {
    build();
    hospital->init();
    tableau->init(6);
    ASSERT_TRUE(hospital->passAction());
    const auto hand = tableau->getHand();
    const auto seed = tableau->getRandom().getSeed();
    const auto hits = transport->hits.size();
    calls.clear();
    EXPECT_FALSE(tableau->fillTableauRandom());
    EXPECT_EQ(tableau->getHand(), hand);
    EXPECT_EQ(tableau->getRandom().getSeed(), seed);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(transport->hits.size(), hits);
    EXPECT_EQ(hospital->getTurnNumber(), 1);
}

// With four colour weights the starting deal is one ward of each, 4 rooms, above the size of 3.
TEST_F(TableauTest, ALongStartingHandIsRefilledOnlyBelowItsSize) {
    build();
    auto generator = TableauGenerator::create(std::map<DiseaseType, double>{
        {DiseaseType::RED, 1}, {DiseaseType::GREEN, 1}, {DiseaseType::BLUE, 1}, {DiseaseType::YELLOW, 1}});
    tableau->setGenerator(generator);
    hospital->init();
    tableau->init(3);
    ASSERT_EQ(tableau->getHand().size(), 4u);
    calls.clear();
    tableau->removeRoom(tableau->getHand()[0]);
    EXPECT_EQ(tableau->getHand().size(), 3u);
    // At 3 rooms the hand is at its size, so removal deals nothing.
    EXPECT_EQ(calls, std::vector<std::string>{"added 0"});
    ASSERT_TRUE(tableau->fillTableauRandom());
    // A draw deals up to the size, 3, not the 4 of the starting hand.
    EXPECT_EQ(tableau->getHand().size(), 3u);
}

TEST_F(TableauTest, SameSeedSameHands) {
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        build("same hands");
        hospital->init();
        tableau->init(6);
        std::vector<std::string> seen = texts(tableau->getHand());
        for (int turn = 0; turn < 8; ++turn) {
            if (turn % 2 == 0) {
                ASSERT_TRUE(tableau->fillTableauRandom());
            } else {
                ASSERT_TRUE(hospital->passAction());
                // On odd turns the removed index is turn % 6: 1, 3, 5, then 1.
                tableau->removeRoom(tableau->getHand()[turn % 6]);
            }
            // Every hand after each turn is recorded, so any difference between the two runs
            // shows.
            finishTurn(*hospital);
            for (const auto& text : texts(tableau->getHand())) seen.push_back(text);
        }
        runs.push_back(seen);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace quillory_test
