/*
 * Tests GuiPhases, a bar of five phase icons. The current phase's icon is at alpha 1 and the
 * others at 0.3, and after game over all five are at 0.3. Icon centres sit 40 apart, art is scaled
 * into its slot keeping its proportions, and a panel drawn in the bar's own graphics extends 5
 * beyond the icons. Each test builds a quietHospital and a bar on it; update makes the bar re-read
 * the hospital's phase.
 */
#include <gtest/gtest.h>

#include "gui/board/BoardFixture.hpp"
#include "platform/svg/SvgDocument.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/Resources.hpp"

namespace {

using velmora::gl::Phases;
using velmora::gui::GuiPhases;
using velmora::gui::Resources;

// All helpers, such as quietHospital, come from game_test::BoardFixture.
class PhaseBar : public game_test::BoardFixture {};

std::vector<double> alphas(const GuiPhases& bar) {
    std::vector<double> out;
    // Reads the alphas in order from ACTION to NEW, so a vector's index is the icon's slot.
    for (const auto phase : {Phases::ACTION, Phases::HEAL, Phases::MOVE, Phases::SICK, Phases::NEW})
        out.push_back(bar.getIcon(phase)->alpha());
    return out;
}

TEST_F(PhaseBar, OnlyTheCurrentPhaseIsOpaque) {
    auto hospital = quietHospital();
    GuiPhases bar(hospital.get());
    EXPECT_EQ(alphas(bar), (std::vector<double>{1, 0.3, 0.3, 0.3, 0.3}));
    // GAMEOVER has no icon, and the bar holds exactly five children, the five icons.
    EXPECT_EQ(bar.getIcon(Phases::GAMEOVER), nullptr);
    EXPECT_EQ(bar.numChildren(), 5);
    EXPECT_EQ(bar.getHospital(), hospital.get());

    // Passing the action and then running three phases moves the hospital from ACTION through HEAL
    // and MOVE to SICK.
    ASSERT_TRUE(hospital->passAction());
    for (int i = 0; i < 3; ++i) {
        hospital->advancePhase();
        hospital->performPhase();
    }
    ASSERT_EQ(hospital->getPhase(), Phases::SICK);
    bar.update();
    EXPECT_EQ(alphas(bar), (std::vector<double>{0.3, 0.3, 0.3, 1, 0.3}));
}

TEST_F(PhaseBar, AfterTheGameEveryIconIsFaded) {
    auto hospital = quietHospital();
    GuiPhases bar(hospital.get());
    hospital->incDeathCount(100);
    hospital->advancePhase();
    ASSERT_EQ(hospital->getPhase(), Phases::GAMEOVER);
    bar.update();
    EXPECT_EQ(alphas(bar), (std::vector<double>{0.3, 0.3, 0.3, 0.3, 0.3}));
}

TEST_F(PhaseBar, WideArtKeepsItsProportionsAndItsSlot) {
    // Icon art twice as wide as high, in the slot of the MOVE phase.
    const auto saved = Resources::phaseIcon[Phases::MOVE];
    Resources::phaseIcon[Phases::MOVE] =
        platform::svg::SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                                          R"(<rect x="0" y="0" width="40" height="20" fill="#ff0000"/></svg>)");
    auto hospital = quietHospital();
    GuiPhases bar(hospital.get());
    Resources::phaseIcon[Phases::MOVE] = saved;

    const auto icon = bar.getIcon(Phases::MOVE);
    // The 40 x 20 art is scaled by 1.75 to 70 x 35, keeping its 2:1 ratio.
    EXPECT_NEAR(icon->width(), 70, 1e-6);
    EXPECT_NEAR(icon->height(), 35, 1e-6);
    // The wide icon is still centred on its slot: x 80, which is 40 times slot 2, and y 0.
    EXPECT_NEAR(icon->x() + icon->width() / 2, 80, 1e-6);
    EXPECT_NEAR(icon->y() + icon->height() / 2, 0, 1e-6);
    for (int i = 0; i < 5; ++i) {
        const auto other = bar.getIcon(static_cast<Phases>(i));
        // Casting i to Phases gives the five barred phases as slots 0 to 4, so each icon's centre
        // sits at 40 * i.
        EXPECT_NEAR(other->x() + other->width() / 2, 40 * i, 1e-6) << i;
    }
}

TEST_F(PhaseBar, ThePanelReachesFiveBeyondTheIcons) {
    auto hospital = quietHospital();
    GuiPhases bar(hospital.get());
    platform::geom::Rectangle icons;
    bool first = true;
    for (int i = 0; i < 5; ++i) {
        // Each icon's rectangle is taken in the bar's own coordinates so it can be compared with
        // the panel drawn there.
        const auto r = bar.getIcon(static_cast<Phases>(i))->getRect(&bar);
        icons = first ? r : icons.unionWith(r);
        first = false;
    }
    platform::geom::Rectangle panel;
    ASSERT_TRUE(bar.graphics().bounds(false, panel));
    EXPECT_NEAR(panel.x, icons.x - 5, 1e-6);
    EXPECT_NEAR(panel.y, icons.y - 5, 1e-6);
    EXPECT_NEAR(panel.width, icons.width + 10, 1e-6);
    EXPECT_NEAR(panel.height, icons.height + 10, 1e-6);
    // The bar is cached as a bitmap.
    EXPECT_TRUE(bar.cacheAsBitmap());
}

}  // namespace
