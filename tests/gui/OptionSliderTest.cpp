/*
 * Tests OptionSlider, a horizontal track with a draggable knob that maps the pointer's x onto a
 * value between minValue and maxValue and reports every move to a callback. SliderOnStage puts a
 * slider at y 100 on a WidgetStage and records each reported value. grabKnob presses on the knob's
 * centre to start a drag. From then on moves update the value and the knob, until a release or a
 * move without the button ends the drag. The last test runs the whole program in a letterboxed
 * window to check that stage pixels are converted into design-area units.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/GameTestSupport.hpp"
#include "gui/WidgetTestSupport.hpp"
#include "platform/events/MouseEvent.hpp"
#include "velmora/gui/OptionSlider.hpp"

using platform::events::MouseEvent;
using velmora::gui::OptionSlider;

namespace {

// A slider in the stand-in scene, recording what it reports.
struct SliderOnStage {
    game_test::WidgetStage stage;
    // Every value the slider reports, in order.
    std::vector<double> reported;
    std::shared_ptr<OptionSlider> slider;

    SliderOnStage(double minValue, double maxValue, double value, double x = 0) {
        slider =
            std::make_shared<OptionSlider>(minValue, maxValue, value, 0, [this](double v) { reported.push_back(v); });
        slider->setX(x);
        slider->setY(100);
        stage.scene->addChild(slider);
    }
    // The knob's centre, in design-area coordinates.
    double knobCentre() const { return slider->x() + slider->knob->x() + 35.0 / 2; }
    // y 100 matches the slider's own y, set in the constructor.
    void grabKnob() { stage.press(knobCentre(), 100); }
};

}  // namespace

TEST(OptionSliderTest, DefaultsTrackAndKnob) {
    OptionSlider slider;
    EXPECT_DOUBLE_EQ(slider.minValue, 0);
    EXPECT_DOUBLE_EQ(slider.maxValue, 1);
    EXPECT_DOUBLE_EQ(slider.value, 0);
    EXPECT_EQ(slider.granularity, 0);
    EXPECT_FALSE(slider.sliding);
    // The default track is 320 wide, so positions run from -160 to 160 around the slider's origin.
    EXPECT_DOUBLE_EQ(slider.getTotalWidth(), 320);

    platform::geom::Rectangle track;
    ASSERT_TRUE(slider.graphics().bounds(false, track));
    EXPECT_DOUBLE_EQ(track.x, -160);
    EXPECT_DOUBLE_EQ(track.y, -5);
    EXPECT_DOUBLE_EQ(track.width, 320);
    EXPECT_DOUBLE_EQ(track.height, 10);

    ASSERT_EQ(slider.numChildren(), 1);
    EXPECT_EQ(slider.getChildAt(0), slider.knob);
    EXPECT_DOUBLE_EQ(slider.knob->width(), 35);
    EXPECT_DOUBLE_EQ(slider.knob->height(), 60);
    // At value 0 the knob is centred on the left end: -160 minus half its width.
    EXPECT_DOUBLE_EQ(slider.knob->x(), -160 - 17.5);
    EXPECT_DOUBLE_EQ(slider.knob->y(), -30);
}

TEST(OptionSliderTest, KnobStandsAtTheValueEvenOutsideTheRange) {
    struct Case {
        double minValue, maxValue, value, knobX;
    };
    // The knob x is -160 + (value - min) / (max - min) * 320 - 17.5. For 0.1..1 at 0.55 that is
    // 0.45 / 0.9 = 0.5 of the track, so -17.5. Values outside the range are neither clamped nor
    // changed.
    const Case cases[] = {
        {0, 1, 0.5, -17.5},
        {0, 1, 1, 160 - 17.5},
        {0.1, 1, 0.55, -17.5},
        {0, 1, 2, 480 - 17.5},
        {0, 1, -0.5, -320 - 17.5},
        // An empty range leaves the knob at the left end.
        {0.5, 0.5, 0.5, -160 - 17.5},
    };
    for (const auto& c : cases) {
        OptionSlider slider(c.minValue, c.maxValue, c.value);
        EXPECT_NEAR(slider.knob->x(), c.knobX, 1e-9) << c.minValue << ".." << c.maxValue << " at " << c.value;
        EXPECT_DOUBLE_EQ(slider.value, c.value);
    }
    // With the last three arguments the track is 200 wide and the knob sits at -10, -20, half of
    // 20 and 40; granularity 4 is stored as given.
    OptionSlider sized(0, 10, 5, 4, nullptr, 200, 20, 40);
    EXPECT_EQ(sized.granularity, 4);
    EXPECT_DOUBLE_EQ(sized.knob->x(), -10);
    EXPECT_DOUBLE_EQ(sized.knob->y(), -20);
    EXPECT_DOUBLE_EQ(sized.getTotalWidth(), 200);
}

TEST(OptionSliderTest, DraggingFollowsThePointerAndReportsEveryMove) {
    SliderOnStage s(0, 1, 0.5, 100);
    s.grabKnob();
    EXPECT_TRUE(s.slider->sliding);
    // Pointer x 180 is 80 right of the slider at 100, so the value is (80 + 160) / 320 = 0.75. The
    // pointer's y has no effect.
    s.stage.move(100 + 80, 300);
    EXPECT_DOUBLE_EQ(s.slider->knob->x(), 80 - 17.5);
    s.stage.move(100 + 80, 0);
    // x 60 is -40 in the slider, so the value is 120 / 320 = 0.375.
    s.stage.move(100 - 40, 100);
    ASSERT_EQ(s.reported.size(), 3u);
    EXPECT_DOUBLE_EQ(s.reported[0], 0.75);
    // The same value again is still reported.
    EXPECT_DOUBLE_EQ(s.reported[1], 0.75);
    EXPECT_DOUBLE_EQ(s.reported[2], 0.375);
    EXPECT_DOUBLE_EQ(s.slider->value, 0.375);
    EXPECT_DOUBLE_EQ(s.slider->knob->y(), -30);
    // Not rounded.
    s.stage.move(100 + 1.25, 100);
    // 1.25 in the slider gives (1.25 + 160) / 320.
    EXPECT_DOUBLE_EQ(s.reported.back(), 161.25 / 320);

    // The release ends the drag wherever it happens, so the move after it adds no report.
    s.stage.release(500, 400);
    EXPECT_FALSE(s.slider->sliding);
    s.stage.move(100, 100);
    EXPECT_EQ(s.reported.size(), 4u);
}

TEST(OptionSliderTest, BeyondTheEndsGivesExactlyTheBounds) {
    struct Case {
        double minValue, maxValue;
    };
    // 0.3 .. 0.9 is one where the straight-line arithmetic misses the top.
    const Case cases[] = {{0, 1}, {0.1, 1}, {0.3, 0.9}, {-0.3, 0.9}, {0.2, 0.9}};
    for (const auto& c : cases) {
        // Each slider starts mid-range at x 0, so the knob's centre is at 0.
        SliderOnStage s(c.minValue, c.maxValue, (c.minValue + c.maxValue) / 2);
        s.grabKnob();
        // 590 is far past the right end at 160; the value must equal maxValue bit for bit, not
        // just nearly.
        s.stage.move(590, 100);
        EXPECT_EQ(s.slider->value, c.maxValue) << c.minValue << ".." << c.maxValue;
        EXPECT_DOUBLE_EQ(s.slider->knob->x(), 160 - 17.5);
        s.stage.move(-590, 100);
        EXPECT_EQ(s.slider->value, c.minValue) << c.minValue << ".." << c.maxValue;
        EXPECT_DOUBLE_EQ(s.slider->knob->x(), -160 - 17.5);
        // A move to exactly the right end, 160, must also give exactly maxValue.
        s.stage.move(160, 100);
        EXPECT_EQ(s.slider->value, c.maxValue) << c.minValue << ".." << c.maxValue;
        ASSERT_EQ(s.reported.size(), 3u);
        EXPECT_EQ(s.reported[0], c.maxValue);
        EXPECT_EQ(s.reported[1], c.minValue);
    }
}

TEST(OptionSliderTest, PressOnTheTrackBesideTheKnobDoesNothing) {
    SliderOnStage s(0, 1, 0);
    // Value 0 puts the knob around -160, so a press at 100 hits only the track and starts no drag.
    s.stage.press(100, 100);
    EXPECT_FALSE(s.slider->sliding);
    s.stage.move(120, 100);
    s.stage.release(120, 100);
    EXPECT_TRUE(s.reported.empty());
    EXPECT_DOUBLE_EQ(s.slider->value, 0);
}

TEST(OptionSliderTest, MoveWithoutTheButtonEndsTheDragSilently) {
    SliderOnStage s(0, 1, 0.5);
    s.grabKnob();
    ASSERT_TRUE(s.slider->sliding);
    // The release happened outside the window: the stage never heard it.
    MouseEvent lost(MouseEvent::MOUSE_MOVE);
    lost.stageX = 700;
    lost.stageY = 550;
    lost.buttonDown = false;
    // Sent straight to the stage as a move with buttonDown false. It ends the drag with no report
    // and no change of value.
    s.stage.driver.stage().dispatchEvent(lost);
    EXPECT_FALSE(s.slider->sliding);
    EXPECT_TRUE(s.reported.empty());
    EXPECT_DOUBLE_EQ(s.slider->value, 0.5);
}

TEST(OptionSliderTest, DroppedSliderNoLongerListens) {
    SliderOnStage s(0, 1, 0.5);
    s.grabKnob();
    // The weak pointer shows that nothing else keeps the slider alive once the scene and the test
    // drop it.
    std::weak_ptr<OptionSlider> gone = s.slider;
    s.stage.scene->removeChild(s.slider.get());
    s.slider.reset();
    ASSERT_TRUE(gone.expired());
    // After that, a move across the stage reports nothing.
    s.stage.move(50, 100);
    EXPECT_TRUE(s.reported.empty());
}

// In a letterboxed window the pointer is read in design-area units.
TEST(OptionSliderTest, PointerIsConvertedIntoTheDesignArea) {
    game_test::FreshRun run(800, 900);
    velmora::VelmoraMain::main(std::make_shared<game_test::RecordingSoundOutput>());
    const auto& main = *velmora::VelmoraMain::instance;
    // 800 wide for a 1200 design area gives sf 2/3. The area is then 900 x 2/3 = 600 high, which
    // leaves 150 above and below.
    ASSERT_DOUBLE_EQ(main.sf, 800.0 / 1200);
    ASSERT_DOUBLE_EQ(main.yo, 150);
    auto toStage = [&](double x, double y) {
        // Design point plus half the area, scaled by sf, plus the offsets.
        return platform::geom::Point{(x + 600) * main.sf + main.xo, (y + 450) * main.sf + main.yo};
    };

    std::vector<double> reported;
    auto slider = std::make_shared<OptionSlider>(0, 1, 0.5, 0, [&](double v) { reported.push_back(v); });
    slider->setX(100);
    main.manager->getCurrentScene()->addChild(slider);

    const auto knob = toStage(100, 0);
    run.driver->mouseDown(knob.x, knob.y);
    ASSERT_TRUE(slider->sliding);
    // Design x 180 is again 80 right of the slider, so the value is 0.75 despite the 2/3 scale.
    // EXPECT_NEAR allows for rounding in that scaling.
    const auto to = toStage(100 + 80, 200);
    run.driver->mouseMove(to.x, to.y);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NEAR(reported[0], 0.75, 1e-9);
    EXPECT_NEAR(slider->knob->x(), 80 - 17.5, 1e-9);
    run.driver->mouseUp(to.x, to.y);
    EXPECT_FALSE(slider->sliding);
}
