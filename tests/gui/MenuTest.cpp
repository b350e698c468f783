/*
 * Tests Menu: a dimming backdrop over the whole design area, children stacked in a centred column,
 * and fades in and out driven by the stage clock. MenuOnStage builds a menu with two buttons, lays
 * it out with updateGui and puts it on a WidgetStage. It records each onShowOrHide report and each
 * press of the first button. The tests call show and hide, step time in seconds and click at
 * design-area points, then check visibility, alpha, scale, reports and whether the clicks reach
 * the scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/WidgetTestSupport.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/Menu.hpp"

using platform::display::Sprite;
using velmora::gui::Button;
using velmora::gui::Menu;

namespace {

struct MenuOnStage {
    game_test::WidgetStage stage;
    std::shared_ptr<Menu> menu = std::make_shared<Menu>();
    std::vector<bool> reports;
    int resumes = 0;

    MenuOnStage() {
        // Records the argument of every report, so repeated calls show up as repeated entries.
        menu->onShowOrHide = [this](bool shown) { reports.push_back(shown); };
        menu->addChild(std::make_shared<Button>(300, 105, 2, true, "Resume", [this] { ++resumes; }));
        menu->addChild(std::make_shared<Button>(300, 105, 2, true, "Quit", [] {}));
        // Laid out before it goes on stage, so the two 105 high buttons land at y -57.5 and 57.5.
        menu->updateGui();
        stage.scene->addChild(menu);
    }
};

}  // namespace

TEST(MenuTest, StartsHiddenAndDrawsNothingBeforeUpdateGui) {
    Menu menu;
    EXPECT_FALSE(menu.visible());
    // The constructor draws nothing, while updateGui draws the backdrop even with no children.
    EXPECT_TRUE(menu.graphics().empty());
    // Without children the backdrop is still drawn.
    menu.updateGui();
    platform::geom::Rectangle r;
    ASSERT_TRUE(menu.graphics().bounds(false, r));
    // The backdrop spans the 1200 x 900 design area around the menu's origin.
    EXPECT_DOUBLE_EQ(r.x, -600);
    EXPECT_DOUBLE_EQ(r.y, -450);
    EXPECT_DOUBLE_EQ(r.width, 1200);
    EXPECT_DOUBLE_EQ(r.height, 900);
    const auto& path = std::get<platform::display::GraphicsPath>(menu.graphics().items().front());
    ASSERT_TRUE(path.fill);
    EXPECT_EQ(path.fill->color, 0x000000u);
    EXPECT_DOUBLE_EQ(path.fill->alpha, 0.7);
}

TEST(MenuTest, ChildrenAreStackedByTheHeightOfTheOneAbove) {
    struct Case {
        std::vector<double> heights;
        std::vector<double> ys;
    };
    // Worked case 60, 100: the stack is 60 + 10 + 100 = 170, so the first centre is -85 + 30 = -55
    // and the next is -55 + 60 + 10 = 15, not its own half height further down.
    const Case cases[] = {
        {{105, 105}, {-57.5, 57.5}},
        {{60, 60, 60}, {-70, 0, 70}},
        {{60}, {0}},
        // The step is the upper child's whole height plus 10.
        {{60, 100}, {-55, 15}},
    };
    for (const auto& c : cases) {
        Menu menu;
        for (double h : c.heights) {
            auto child = std::make_shared<Sprite>();
            child->graphics().beginFill(0xFF0000);
            child->graphics().drawRect(-50, -h / 2, 100, h);
            // x 33 and the rotation are set only to be undone, since updateGui must leave each
            // child at x 0 with rotation 0.
            child->setX(33);
            // Half a turn leaves a centred rectangle's bounds as they were.
            child->setRotation(180);
            menu.addChild(child);
        }
        menu.updateGui();
        for (std::size_t i = 0; i < c.ys.size(); ++i) {
            auto child = menu.getChildAt(static_cast<int>(i));
            EXPECT_DOUBLE_EQ(child->y(), c.ys[i]) << c.heights.size() << " children, child " << i;
            EXPECT_DOUBLE_EQ(child->x(), 0);
            EXPECT_DOUBLE_EQ(child->rotation(), 0);
        }
    }
}

TEST(MenuTest, ShowFadesInAndReportsAtOnce) {
    MenuOnStage m;
    m.menu->show();
    EXPECT_TRUE(m.menu->visible());
    // A fade-in starts from alpha 0 and scale 1, and the true report comes before any frame.
    EXPECT_DOUBLE_EQ(m.menu->alpha(), 0);
    EXPECT_DOUBLE_EQ(m.menu->scaleX(), 1);
    EXPECT_EQ(m.reports, std::vector<bool>{true});
    m.stage.seconds(0.1);
    EXPECT_GT(m.menu->alpha(), 0);
    EXPECT_LT(m.menu->alpha(), 1);
    m.stage.seconds(0.2);
    EXPECT_DOUBLE_EQ(m.menu->alpha(), 1);
    // A finished fade-in leaves the scale at 1.0001, not at 1.
    EXPECT_DOUBLE_EQ(m.menu->scaleX(), 1.0001);
    EXPECT_DOUBLE_EQ(m.menu->scaleY(), 1.0001);
    // Black at 0.7 over the white stage.
    const auto dim = m.stage.pixel(-550, -400);
    // Equal red, green and blue bytes give a pure grey, about 0.3 of 255 left over from the white
    // stage.
    EXPECT_EQ(dim, (dim & 0xFF) * 0x10101u);
    EXPECT_NEAR(static_cast<double>(dim & 0xFF), 255 * 0.3, 2);
}

TEST(MenuTest, HideFadesOutThenHidesAndTakesClicksMeanwhile) {
    MenuOnStage m;
    m.menu->show();
    m.stage.seconds(0.3);
    m.menu->hide();
    // hide starts from full alpha at scale 1 and reports false at once, and the menu stays visible
    // until the fade ends.
    EXPECT_DOUBLE_EQ(m.menu->alpha(), 1);
    EXPECT_DOUBLE_EQ(m.menu->scaleX(), 1);
    EXPECT_EQ(m.reports, (std::vector<bool>{true, false}));
    m.stage.seconds(0.1);
    EXPECT_TRUE(m.menu->visible());
    // Still there to click while it fades: a click on the button answers.
    m.stage.click(0, 57.5);
    m.stage.click(0, -57.5);
    EXPECT_EQ(m.resumes, 1);
    m.stage.seconds(0.2);
    EXPECT_FALSE(m.menu->visible());
    EXPECT_DOUBLE_EQ(m.menu->alpha(), 0);
    // Hidden, it takes nothing.
    m.stage.click(0, -57.5);
    EXPECT_EQ(m.resumes, 1);
}

TEST(MenuTest, RepeatedCallsRestartTheFadeAndReportEachTime) {
    MenuOnStage m;
    m.menu->show();
    m.stage.seconds(0.1);
    m.menu->show();
    // A second show during a fade-in starts over from alpha 0 and reports again.
    EXPECT_DOUBLE_EQ(m.menu->alpha(), 0);
    m.stage.seconds(0.3);
    m.menu->hide();
    m.stage.seconds(0.1);
    // show(false) sets alpha 1 at once yet reports false, and after 0.3 s the menu is hidden.
    m.menu->show(false);
    EXPECT_DOUBLE_EQ(m.menu->alpha(), 1);
    EXPECT_EQ(m.reports, (std::vector<bool>{true, true, false, false}));
    m.stage.seconds(0.3);
    EXPECT_FALSE(m.menu->visible());
    m.menu->hide();
    // hide on a menu that is already hidden still reports.
    EXPECT_EQ(m.reports.size(), 5u);
}

TEST(MenuTest, ShowingDuringAFadeOutKeepsItShown) {
    MenuOnStage m;
    m.menu->show();
    m.stage.seconds(0.3);
    m.menu->hide();
    m.stage.seconds(0.1);
    // A show during the fade-out must win over the end of that fade.
    m.menu->show();
    m.stage.seconds(0.5);
    EXPECT_TRUE(m.menu->visible());
    EXPECT_DOUBLE_EQ(m.menu->alpha(), 1);
}

TEST(MenuTest, BackdropClickHidesAndReachesTheScene) {
    MenuOnStage m;
    m.menu->show();
    m.stage.seconds(0.3);
    // (-500, -400) hits only the backdrop: the menu hides and the click still reaches the scene.
    m.stage.click(-500, -400);
    EXPECT_EQ(m.reports, (std::vector<bool>{true, false}));
    EXPECT_EQ(m.stage.sceneClicks, 1);
    m.stage.seconds(0.3);
    EXPECT_FALSE(m.menu->visible());

    // A button's click neither hides the menu nor reaches the scene.
    m.menu->show();
    m.stage.seconds(0.3);
    m.stage.click(0, -57.5);
    EXPECT_EQ(m.resumes, 1);
    EXPECT_EQ(m.reports, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(m.stage.sceneClicks, 1);
}
