/*
 * Plays random games through sim::Replay and checks the board after each accepted action and after
 * each phase that follows. Each refused action must leave both the board snapshot and the hand
 * unchanged. checkInvariants recomputes every booster's expected contribution from scratch and
 * compares it with the values the hospital and each ward hold. An effect applied twice, or left
 * behind after its booster is gone, therefore shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "gl/HospitalFixture.hpp"
#include "sim/Replay.hpp"
#include "velmora/gl/Point.hpp"
#include "velmora/gl/Tableau.hpp"

namespace quillory_test {
namespace {

using velmora::gl::Point;
using velmora::gl::Random;

using HospitalInvariants = HospitalFixture;

// What must hold between any two steps of any game: patients know where they
// are, no ward is over its beds, and every booster's effect is carried exactly
// once by each ward it covers and by the hospital.
void checkInvariants(Hospital& hospital, int deathLimit, const std::string& where) {
    SCOPED_TRACE(where);
    // The expected totals start from the game's death limit and from zero leeway and paramedics.
    int kill = deathLimit, leeway = 0, paramedics = 0;
    const int n = hospital.getSize();
    std::vector<Booster*> boosters;
    // The first pass checks that each room knows its own cell and parent, and collects the
    // boosters. Adding a bool adds 1 for each DEATHCAP.
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            auto room = hospital.getRoom(x, y);
            if (!room) continue;
            EXPECT_EQ(room->getX(), x);
            EXPECT_EQ(room->getY(), y);
            EXPECT_EQ(room->getParent(), &hospital);
            if (auto* booster = dynamic_cast<Booster*>(room.get())) {
                boosters.push_back(booster);
                kill += booster->getType() == BoostType::DEATHCAP;
                leeway += booster->getType() == BoostType::WAITING ? 2 : 0;
                paramedics += booster->getType() == BoostType::STABILISEQUEUE ? 4 : 0;
            }
        }
    }
    EXPECT_EQ(hospital.getEndCondition().getNumPatsToKill(), kill);
    EXPECT_EQ(hospital.getPatientQueue().getQueueLeeway(), leeway);
    EXPECT_EQ(hospital.getPatientQueue().getNumParamedics(), paramedics);
    // The second pass starts each ward from an unplaced Ward of the same colour for its base
    // values, then adds every booster whose area covers the cell. SUPERCURE adds 6 to the cure
    // rate and removes one bed.
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            auto* ward = dynamic_cast<Ward*>(hospital.getRoom(x, y).get());
            if (!ward) continue;
            Ward fresh(ward->getDiseaseType());
            int cureRate = fresh.getCureRate(), capacity = fresh.getCapacity();
            for (auto* booster : boosters) {
                if (!booster->isInBoostArea(Point{double(x), double(y)})) continue;
                switch (booster->getType()) {
                    case BoostType::CAPACITY:
                        capacity += 1;
                        break;
                    case BoostType::CURERATE:
                        cureRate += 3;
                        break;
                    case BoostType::SUPERCURE:
                        cureRate += 6;
                        capacity -= 1;
                        break;
                    default:
                        break;
                }
            }
            EXPECT_EQ(ward->getCureRate(), cureRate) << x << "," << y;
            EXPECT_EQ(ward->getCapacity(), capacity) << x << "," << y;
            // A negative vacancy count would mean the ward holds more patients than it has beds.
            EXPECT_GE(ward->getVacancies(), 0) << x << "," << y;
            for (const auto& patient : ward->getPatients()) {
                EXPECT_EQ(patient->getCurrentWard(), ward);
                EXPECT_EQ(patient->getDiseaseType(), ward->getDiseaseType());
            }
        }
    }
    // A patient still in the queue must have no ward and must not be dead.
    for (const auto& patient : hospital.getPatientQueue().getPatients()) {
        EXPECT_EQ(patient->getCurrentWard(), nullptr);
        EXPECT_FALSE(patient->isDead());
    }
}

// Random actions, legal and not, over many long games (the death limit is
// raised so that they last): every refusal changes nothing and the
// invariants hold after every action and every phase.
TEST_F(HospitalInvariants, HoldThroughRandomGames) {
    // With the death limit at 200 the games run the full 120 steps more often. Each of the 16
    // games uses its own seed string.
    constexpr int DEATH_LIMIT = 200;
    for (int game = 0; game < 16; ++game) {
        std::ostringstream sink;
        sim::Replay replay(5, "invariants " + std::to_string(game), sink);
        auto& hospital = replay.getHospital();
        hospital.getEndCondition().setNumPatsToKill(DEATH_LIMIT);
        // The choices come from a separate generator seeded with game + 1. This makes them
        // reproducible and keeps them from consuming the game's own draws.
        auto chooser = Random::fromInt(game + 1);
        auto pick = [&](int count) { return static_cast<long long>(Random::pick(chooser.getFloat(), count)); };
        for (int step = 0; step < 120 && hospital.getPhase() != Phases::GAMEOVER; ++step) {
            sim::ReplayCommand command;
            // pick(8) gives a build 3 times in 8, a hallway 2 in 8, and a cure, a draw or a pass 1
            // in 8 each.
            switch (pick(8)) {
                case 0:
                case 1:
                case 2: {
                    command.kind = sim::ReplayCommand::Kind::BUILD;
                    command.index = pick(7);
                    // pick(7) - 1 ranges from -1 to 5, so the coordinates can fall one cell off
                    // the grid on either side and be refused.
                    command.x = pick(7) - 1;
                    command.y = pick(7) - 1;
                    // Mostly somewhere the board accepts, so rooms get built and replaced.
                    std::vector<std::pair<int, int>> valid;
                    for (int x = 0; x < 5; ++x) {
                        for (int y = 0; y < 5; ++y) {
                            if (hospital.isValidBuildLocation(x, y)) valid.emplace_back(x, y);
                        }
                    }
                    // In 3 cases out of 4, when some cell is valid, the random cell is swapped for
                    // a valid one.
                    if (!valid.empty() && pick(4) != 0) {
                        const auto [x, y] = valid[static_cast<std::size_t>(pick(static_cast<int>(valid.size())))];
                        command.x = x;
                        command.y = y;
                    }
                    break;
                }
                case 3:
                case 4: {
                    command.kind = sim::ReplayCommand::Kind::HALLWAY;
                    command.horizontal = pick(2) == 0;
                    command.x = pick(7) - 1;
                    command.y = pick(7) - 1;
                    std::vector<std::pair<int, int>> open;
                    // The Edge carries the orientation, so hasAdjoiningHallway answers for that
                    // kind of edge.
                    const velmora::gl::Edge edge(command.horizontal);
                    const auto& table =
                        command.horizontal ? hospital.getHorizontalEdges() : hospital.getVerticalEdges();
                    for (int x = 0; x < static_cast<int>(table.size()); ++x) {
                        for (int y = 0; y < static_cast<int>(table[x].size()); ++y) {
                            // The candidates are edges that are not yet hallways but touch one.
                            if (!table[x][y].isHallway && hospital.hasAdjoiningHallway(x, y, &edge))
                                open.emplace_back(x, y);
                        }
                    }
                    if (!open.empty() && pick(4) != 0) {
                        const auto [x, y] = open[static_cast<std::size_t>(pick(static_cast<int>(open.size())))];
                        command.x = x;
                        command.y = y;
                    }
                    break;
                }
                case 5:
                    command.kind = sim::ReplayCommand::Kind::CURE;
                    // pick(12) - 1 gives -1 to 10, so the index is sometimes out of range.
                    command.index = pick(12) - 1;
                    break;
                case 6:
                    command.kind = sim::ReplayCommand::Kind::DRAW;
                    break;
                default:
                    command.kind = sim::ReplayCommand::Kind::PASS;
                    break;
            }
            // Both the board and the hand are captured before act, so a refusal can be checked
            // against them.
            const auto before = snapshot(hospital);
            const auto hand = replay.getTableau().getHand();
            const std::string where = "game " + std::to_string(game) + " step " + std::to_string(step);
            if (!replay.act(command)) {
                EXPECT_EQ(snapshot(hospital), before) << where;
                EXPECT_EQ(replay.getTableau().getHand(), hand) << where;
                continue;
            }
            checkInvariants(hospital, DEATH_LIMIT, where + " after the action");
            // finish calls the callback after each phase it runs, so the invariants are also
            // checked in between phases.
            velmora::gl::TurnPhases(hospital).finish([&](Phases phase) {
                checkInvariants(hospital, DEATH_LIMIT, where + " after " + velmora::enumString(phase));
            });
        }
    }
}

}  // namespace
}  // namespace quillory_test
