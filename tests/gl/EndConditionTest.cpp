/*
 * Checks how an EndCondition stores its cure and death targets, and how it decides gameOver and
 * gameWon from the hospital's cure and death counts, those targets and a force-win flag. It also
 * checks that the death limit moves up and down by a given amount.
 */
#include <gtest/gtest.h>

#include "gl/HospitalFixture.hpp"
#include "velmora/gl/EndCondition.hpp"

namespace quillory_test {
namespace {

using velmora::gl::EndCondition;
using velmora::gl::LoseCondition;
using velmora::gl::WinCondition;

using EndConditionTest = HospitalFixture;

// A new hospital starts with targets 30 and 10. An omitted number, or -1, is stored as 0, and the
// other argument is still kept.
TEST_F(EndConditionTest, NumbersAreStoredOnlyWhenGivenAndNotMinusOne) {
    auto hospital = newHospital();
    EXPECT_EQ(hospital->getEndCondition().getNumPatsToCure(), 30);
    EXPECT_EQ(hospital->getEndCondition().getNumPatsToKill(), 10);
    const EndCondition none(hospital.get(), WinCondition::CUREPATIENTS, LoseCondition::KILLPATIENTS);
    EXPECT_EQ(none.getNumPatsToCure(), 0);
    EXPECT_EQ(none.getNumPatsToKill(), 0);
    const EndCondition minus(hospital.get(), WinCondition::CUREPATIENTS, LoseCondition::KILLPATIENTS, -1, 7);
    EXPECT_EQ(minus.getNumPatsToCure(), 0);
    EXPECT_EQ(minus.getNumPatsToKill(), 7);
}

// The game is over once cures reach toCure, deaths reach toKill, or a win is forced. It counts as
// won when cures reach their target or the win is forced, even if the death limit is reached at
// the same moment. Row {3, 2, 30, 2} is a loss because 2 deaths meet a limit of 2.
TEST_F(EndConditionTest, RulesTable) {
    struct Case {
        int cured, dead, toCure, toKill;
        bool force, over, won;
    };
    const Case cases[] = {
        {0, 0, 30, 10, false, false, false}, {29, 9, 30, 10, false, false, false}, {30, 0, 30, 10, false, true, true},
        {0, 10, 30, 10, false, true, false}, {31, 12, 30, 10, false, true, true},  // both at once: won
        {0, 0, 30, 10, true, true, true},    {3, 2, 30, 2, false, true, false},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh hospital so that cure and death counts do not carry over between
        // rows.
        auto hospital = newHospital();
        hospital->incCureCount(c.cured);
        hospital->incDeathCount(c.dead);
        auto& end = hospital->getEndCondition();
        end.setNumPatsToCure(c.toCure);
        end.setNumPatsToKill(c.toKill);
        end.setForceWin(c.force);
        EXPECT_EQ(end.gameOver(), c.over) << c.cured << " " << c.dead;
        EXPECT_EQ(end.gameWon(), c.won) << c.cured << " " << c.dead;
    }
}

// Starting from the default 10, an increase of 1 gives 11 and a decrease brings it back to 10.
TEST_F(EndConditionTest, DeathLimitMovesByChapels) {
    auto hospital = newHospital();
    auto& end = hospital->getEndCondition();
    end.increaseNumPatsToKill(1);
    EXPECT_EQ(end.getNumPatsToKill(), 11);
    end.decreaseNumPatsToKill(1);
    EXPECT_EQ(end.getNumPatsToKill(), 10);
}

}  // namespace
}  // namespace quillory_test
