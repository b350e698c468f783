// The play scene, its pause menu, the main menu and the level map, played
// frame by frame: every frame drawn again only where it changed must hold
// exactly what drawing it whole gives.

#include <cairo.h>
#include <gtest/gtest.h>

#include "gui/play/PlayTestSupport.hpp"
#include "platform/gfx/FreshRedraw.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/InfoCard.hpp"
#include "velmora/gui/SceneNames.hpp"

using play_test::FixedGame;
using play_test::PlayStage;
using velmora::gui::InfoCard;
using velmora::gui::SceneNames;

namespace {

class PartialRedrawPlayTest : public testing::Test {
protected:
    void SetUp() override {
        // Idle motions from a fixed stream, so that a failure repeats.
        velmora::gui::GuiPatient::unseededRandom = [n = 0]() mutable { return double((n++ * 7919) % 1000) / 1000.0; };
    }
    void TearDown() override { velmora::gui::GuiPatient::unseededRandom = nullptr; }

    platform::render::Renderer& renderer() { return stage.run.driver->renderer(); }

    // Steps frames, each drawn, and holds each to a whole redraw by a fresh
    // renderer (unless `checked` is false: the way to a later part).
    void frames(int n, const char* what, bool checked = true) {
        for (int i = 0; i < n; ++i) {
            stage.run.driver->step();
            stage.run.driver->render();
            if (!checked) continue;
            ASSERT_TRUE(gfxtest::sameAsDrawnAfresh(renderer(), stage.run.driver->stage())) << what << ", frame " << i;
            long area = 0;
            for (const auto& r : renderer().redrawn()) area += long(r.width * r.height);
            if (!renderer().redrawn().empty() && area < 1200L * 900L) ++partial;
        }
    }

    void closeCard() {
        if (auto card = std::dynamic_pointer_cast<InfoCard>(game->modalObject)) card->eventClick(nullptr);
    }

    PlayStage stage;
    std::shared_ptr<FixedGame> game;
    int partial = 0;
};

// The parts are tests of their own: a fresh renderer's drawing of every
// frame takes its time.

TEST_F(PartialRedrawPlayTest, TheOpeningCardAndTheFirstTurnsMatchWholeRedraws) {
    game = stage.start();
    frames(20, "the opening card");
    closeCard();
    frames(15, "the card closing");
    // Turns: patients walk in, are cured, sicken; the phase bar runs.
    for (int turn = 0; turn < 3; ++turn) {
        if (!game->hospital->getObject()->passAction()) break;
        frames(60, "a turn");
        closeCard();
    }
    // Most frames change only a part: the comparison covered the partial path.
    EXPECT_GT(partial, 50);
}

TEST_F(PartialRedrawPlayTest, LaterTurnsMatchWholeRedraws) {
    game = stage.start();
    frames(20, "the opening card", false);
    closeCard();
    for (int turn = 0; turn < 6; ++turn) {
        if (!game->hospital->getObject()->passAction()) break;
        frames(60, "a turn", turn >= 3);
        closeCard();
    }
    EXPECT_GT(partial, 50);
}

TEST_F(PartialRedrawPlayTest, ThePauseMenuAResizeTheMenuAndTheMapMatchWholeRedraws) {
    game = stage.start();
    frames(20, "the opening card", false);
    closeCard();
    frames(15, "the card closing", false);
    stage.escape();
    frames(20, "the pause menu");
    stage.escape();
    frames(15, "the pause menu closing");
    stage.run.driver->resizeWindow(1600, 900);
    frames(10, "after a resize");
    stage.run.driver->resizeWindow(1200, 900);
    frames(5, "after a resize back");
    stage.manager->setCurrentScene(SceneNames::MAINMENU);
    frames(40, "sliding to the main menu");
    stage.manager->setCurrentScene(SceneNames::LEVELSELECT);
    frames(40, "sliding to the level map");
    EXPECT_GT(partial, 30);
}

// The map at rest: only its new level's pulsing icon changes, so each frame
// draws that icon's part again, not the map it lies on, at the window's
// first size and after a resize, whose letterbox puts the map's edges
// between pixels.
TEST_F(PartialRedrawPlayTest, TheMapWithItsPulsingIconAndAResizeUnderItMatchWholeRedraws) {
    game = stage.start();
    frames(20, "the opening card", false);
    closeCard();
    stage.manager->setCurrentScene(SceneNames::LEVELSELECT);
    frames(45, "sliding to the level map", false);
    const auto atRest = [this](const char* what, long most, int count = 15) {
        for (int i = 0; i < count; ++i) {
            stage.run.driver->step();
            // The pulse never stops.
            ASSERT_TRUE(stage.run.driver->render()) << what << ", frame " << i;
            ASSERT_TRUE(gfxtest::sameAsDrawnAfresh(renderer(), stage.run.driver->stage())) << what << ", frame " << i;
            long area = 0;
            for (const auto& r : renderer().redrawn()) area += long(r.width * r.height);
            EXPECT_LT(area, most) << what << ", frame " << i;
        }
    };
    // The icon is 70 design units across and pulses to 1.05 times that.
    atRest("the map at rest", 90L * 90L);
    stage.run.driver->resizeWindow(1600, 1000);
    frames(10, "the map after a resize");
    atRest("the map at rest after a resize", 100L * 100L);
    stage.run.driver->resizeWindow(1000, 700);
    frames(10, "the map after a resize to a smaller window");
    atRest("the map at rest in a smaller window", 90L * 90L);
    // At 3.5 times its size the sea behind the map is wider than a raster.
    stage.run.driver->resizeWindow(4200, 3150);
    frames(3, "the map after a resize to a large window");
    atRest("the map at rest in a large window", 270L * 270L, 4);
}

}  // namespace
