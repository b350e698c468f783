/*
 * Checks the phase cycle ACTION, HEAL, MOVE, SICK, NEW and back to ACTION, where a true game-over
 * flag sends any phase to GAMEOVER and GAMEOVER never leaves. It also checks the text names of the
 * phases in both directions.
 */
#include <gtest/gtest.h>

#include "velmora/gl/PhaseLogic.hpp"

namespace {

using velmora::gl::PhaseLogic;
using velmora::gl::Phases;

TEST(PhaseLogic, NextPhaseTable) {
    const std::pair<Phases, Phases> cycle[] = {{Phases::ACTION, Phases::HEAL}, {Phases::HEAL, Phases::MOVE},
                                               {Phases::MOVE, Phases::SICK},   {Phases::SICK, Phases::NEW},
                                               {Phases::NEW, Phases::ACTION},  {Phases::GAMEOVER, Phases::GAMEOVER}};
    for (const auto& [from, to] : cycle) {
        EXPECT_EQ(PhaseLogic::nextPhase(from, false), to) << velmora::enumName(from);
        // A true flag overrides the table from every phase, GAMEOVER included.
        EXPECT_EQ(PhaseLogic::nextPhase(from, true), Phases::GAMEOVER) << velmora::enumName(from);
    }
}

TEST(PhaseLogic, StartsAtActionUnlessGivenAPhase) {
    PhaseLogic logic;
    EXPECT_EQ(logic.getPhase(), Phases::ACTION);
    logic.advancePhase(false);
    EXPECT_EQ(logic.getPhase(), Phases::HEAL);
    logic.advancePhase(true);
    EXPECT_EQ(logic.getPhase(), Phases::GAMEOVER);
    // Once in GAMEOVER, a false flag does not move the phase.
    logic.advancePhase(false);
    EXPECT_EQ(logic.getPhase(), Phases::GAMEOVER);
    EXPECT_EQ(PhaseLogic(Phases::SICK).getPhase(), Phases::SICK);
}

TEST(PhaseLogic, NamesAreTheirTexts) {
    EXPECT_EQ(velmora::enumName(Phases::ACTION), "ACTION");
    EXPECT_EQ(velmora::enumName(Phases::GAMEOVER), "GAMEOVER");
    EXPECT_EQ(velmora::enumFromName<Phases>("SICK"), Phases::SICK);
    // Name lookup is case-sensitive, and a name that does not match throws std::invalid_argument.
    EXPECT_THROW(velmora::enumFromName<Phases>("sick"), std::invalid_argument);
}

}  // namespace
