#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/svg/SvgDocument.hpp"
#include "platform/text/PangoTextEngine.hpp"

using namespace platform;
using display::BlendMode;
using display::Shape;
using display::Sprite;
using display::Stage;

namespace {

using gfxtest::rect;

// Colours compared channel by channel within a small tolerance, since
// anti-aliasing and premultiplication round.
::testing::AssertionResult colourNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2) {
    for (int shift : {24, 16, 8, 0}) {
        int a = int((actual >> shift) & 0xFF);
        int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "pixel %08X, expected %08X", actual, expected);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

class RendererTest : public ::testing::Test {
protected:
    std::uint32_t at(int x, int y) { return gfxtest::pixel(renderer.frame(), x, y); }
    void draw() { renderer.render(*stage, true); }

    std::shared_ptr<Stage> stage = std::make_shared<Stage>(200, 150);
    render::Renderer renderer;
};

TEST_F(RendererTest, FillsARoundedRectangleOverTheWhiteBackground) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0x336699);
    s->graphics().drawRoundRect(10, 10, 100, 60, 40);
    s->graphics().endFill();
    stage->addChild(s);
    draw();
    EXPECT_EQ(cairo_image_surface_get_width(renderer.frame()), 200);
    EXPECT_EQ(at(60, 40), 0xFF336699u);
    EXPECT_EQ(at(30, 12), 0xFF336699u);  // inside, by the top edge
    EXPECT_EQ(at(11, 11), 0xFFFFFFFFu);  // cut off by the corner's radius of 20
    EXPECT_EQ(at(150, 100), 0xFFFFFFFFu);
}

TEST_F(RendererTest, BlendsByAlphaAndAContainerFadesAsOneGroup) {
    stage->addChild(rect(0, 0, 50, 50, 0xFF0000, 0.5));
    auto group = std::make_shared<Sprite>();
    group->addChild(rect(60, 0, 50, 50, 0xFF0000));
    group->addChild(rect(80, 0, 50, 50, 0x0000FF));
    group->setAlpha(0.5);
    stage->addChild(group);
    draw();
    EXPECT_TRUE(colourNear(at(25, 25), 0xFFFF8080));
    // Where the two children overlap, only the top one shows through the
    // group's alpha: no red mixes into the blue.
    EXPECT_TRUE(colourNear(at(90, 25), 0xFF8080FF));
    EXPECT_TRUE(colourNear(at(70, 25), 0xFFFF8080));
}

TEST_F(RendererTest, DifferenceCombinesWithTheObjectsAlpha) {
    stage->addChild(rect(0, 0, 100, 100, 0x000000));
    auto top = rect(50, 0, 100, 100, 0xFF0000);
    top->setBlendMode(BlendMode::DIFFERENCE);
    stage->addChild(top);
    draw();
    EXPECT_TRUE(colourNear(at(75, 50), 0xFFFF0000));   // |red - black|
    EXPECT_TRUE(colourNear(at(125, 50), 0xFF00FFFF));  // |red - white|
    top->setAlpha(0.25);
    draw();
    EXPECT_TRUE(colourNear(at(125, 50), 0xFFBFFFFF));
}

TEST_F(RendererTest, HardLightMultipliesDarkAndScreensLight) {
    stage->addChild(rect(0, 0, 200, 100, 0x4080C0));
    auto dark = rect(0, 0, 100, 100, 0x404040);
    dark->setBlendMode(BlendMode::HARDLIGHT);
    auto light = rect(100, 0, 100, 100, 0xFFFFFF);
    light->setBlendMode(BlendMode::HARDLIGHT);
    stage->addChild(dark);
    stage->addChild(light);
    draw();
    // Below half grey: 2 * source * backdrop; white: white.
    EXPECT_TRUE(colourNear(at(50, 50), 0xFF204060, 3));
    EXPECT_TRUE(colourNear(at(150, 50), 0xFFFFFFFF));
}

TEST_F(RendererTest, EraseCutsOnlyInsideItsLayer) {
    stage->addChild(rect(0, 0, 200, 150, 0x0000FF));
    for (int variant = 0; variant < 2; ++variant) {
        auto layer = std::make_shared<Sprite>();
        layer->addChild(rect(0, 0, 100, 100, 0xFF0000));
        auto cutter = rect(25, 25, 50, 50, 0x000000);
        cutter->setBlendMode(BlendMode::ERASE);
        layer->addChild(cutter);
        if (variant == 0) {
            layer->setCacheAsBitmap(true);
        } else {
            layer->setScrollRect(geom::Rectangle{0, 0, 100, 100});
        }
        stage->addChild(layer);
        draw();
        // The hole shows what lies beneath the layer, which stays whole.
        EXPECT_EQ(at(50, 50), 0xFF0000FFu) << variant;
        EXPECT_EQ(at(10, 10), 0xFFFF0000u) << variant;
        stage->removeChild(layer.get());
    }
}

TEST_F(RendererTest, EraseWithNoLayerShowsTheBackgroundNotAHole) {
    stage->addChild(rect(0, 0, 100, 100, 0xFF0000));
    auto cutter = rect(25, 25, 50, 50, 0x000000);
    cutter->setBlendMode(BlendMode::ERASE);
    stage->addChild(cutter);
    draw();
    EXPECT_EQ(at(50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(at(10, 10), 0xFFFF0000u);
}

TEST_F(RendererTest, EraseAtHalfAlphaRemovesHalf) {
    auto layer = std::make_shared<Sprite>();
    layer->setCacheAsBitmap(true);
    layer->addChild(rect(0, 0, 100, 100, 0xFF0000));
    auto cutter = rect(0, 0, 100, 100, 0x000000);
    cutter->setBlendMode(BlendMode::ERASE);
    cutter->setAlpha(0.5);
    layer->addChild(cutter);
    stage->addChild(layer);
    draw();
    EXPECT_TRUE(colourNear(at(50, 50), 0xFFFF8080));
}

TEST_F(RendererTest, ScrollRectShowsItsCornerAtTheOriginAndClips) {
    auto view = std::make_shared<Sprite>();
    view->addChild(rect(0, 0, 300, 300, 0xFF0000));
    view->addChild(rect(50, 50, 10, 10, 0x00FF00));
    view->setScrollRect(geom::Rectangle{50, 50, 100, 100});
    view->setX(10);
    view->setY(20);
    stage->addChild(view);
    draw();
    EXPECT_EQ(at(12, 22), 0xFF00FF00u);
    EXPECT_EQ(at(105, 115), 0xFFFF0000u);
    EXPECT_EQ(at(112, 60), 0xFFFFFFFFu);
    EXPECT_EQ(at(50, 125), 0xFFFFFFFFu);
    EXPECT_EQ(at(5, 50), 0xFFFFFFFFu);
}

TEST_F(RendererTest, DrawsARecolouredSvgPathAndLeavesTheOriginal) {
    auto doc = svg::SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">
        <g><path id="tuft" d="M0 0 H40 V40 H0 Z" fill="#ff0000"/></g></svg>)");
    ASSERT_TRUE(doc);
    auto black = doc->withPathFill("tuft", 0x000000);
    ASSERT_TRUE(black);
    auto a = std::make_shared<Sprite>();
    a->graphics().drawSvg(doc);
    auto b = std::make_shared<Sprite>();
    b->graphics().drawSvg(black);
    b->setX(100);
    stage->addChild(a);
    stage->addChild(b);
    draw();
    EXPECT_EQ(at(20, 20), 0xFFFF0000u);
    EXPECT_EQ(at(120, 20), 0xFF000000u);
    EXPECT_EQ(at(145, 20), 0xFFFFFFFFu);
}

TEST_F(RendererTest, BitmapColourTransformAndObjectTint) {
    auto data = std::make_shared<display::BitmapData>(20, 20, 0xFF808080);
    data->colorTransform(data->rect(), geom::ColorTransform{0.5, 1, 0, 1, 0, 0, 0, 0});
    auto bitmap = std::make_shared<display::Bitmap>(data);
    stage->addChild(bitmap);
    auto tinted = rect(50, 0, 20, 20, 0x000000);
    tinted->setColorTransform(geom::ColorTransform::tint(0xFFFFFF, 0.5));
    stage->addChild(tinted);
    draw();
    EXPECT_TRUE(colourNear(at(10, 10), 0xFF408000));
    EXPECT_TRUE(colourNear(at(60, 10), 0xFF808080));
    // A parent's tint reaches its children.
    tinted->setColorTransform({});
    auto parent = std::make_shared<Sprite>();
    parent->addChild(rect(100, 0, 20, 20, 0xFFFFFF));
    parent->setColorTransform(geom::ColorTransform{1, 0, 0, 1, 0, 0, 0, 0});
    stage->addChild(parent);
    draw();
    EXPECT_TRUE(colourNear(at(110, 10), 0xFFFF0000));
    EXPECT_TRUE(colourNear(at(60, 10), 0xFF000000));
}

TEST_F(RendererTest, HiddenAndTransparentObjectsDrawNothing) {
    auto hidden = rect(0, 0, 50, 50, 0xFF0000);
    hidden->setVisible(false);
    auto clear = rect(60, 0, 50, 50, 0xFF0000);
    clear->setAlpha(0);
    stage->addChild(hidden);
    stage->addChild(clear);
    draw();
    EXPECT_EQ(at(25, 25), 0xFFFFFFFFu);
    EXPECT_EQ(at(85, 25), 0xFFFFFFFFu);
}

TEST_F(RendererTest, LinesIncludingHairlinesAreStroked) {
    auto s = std::make_shared<Shape>();
    s->graphics().lineStyle(8, 0xA00000);
    s->graphics().moveTo(10, 50);
    s->graphics().lineTo(190, 50);
    s->graphics().lineStyle(0, 0x000000);
    s->graphics().moveTo(100, 60);
    s->graphics().lineTo(100, 140);
    s->graphics().lineStyle(4, 0x00FF00, 0);  // alpha 0 draws nothing
    s->graphics().moveTo(10, 120);
    s->graphics().lineTo(90, 120);
    stage->addChild(s);
    draw();
    EXPECT_EQ(at(100, 50), 0xFFA00000u);
    EXPECT_EQ(at(100, 47), 0xFFA00000u);
    EXPECT_LT(gfxtest::redOf(at(100, 100)), 200);  // the hairline shows
    EXPECT_EQ(at(50, 120), 0xFFFFFFFFu);
}

TEST_F(RendererTest, ScaledAndRotatedArtLandsWhereTheTransformSays) {
    auto s = rect(0, 0, 20, 10, 0x0000FF);
    s->setX(100);
    s->setY(50);
    s->setScaleX(2);
    s->setScaleY(3);
    s->setRotation(90);
    stage->addChild(s);
    draw();
    // Rotated a quarter turn clockwise: x runs down, y runs left.
    EXPECT_EQ(at(85, 70), 0xFF0000FFu);
    EXPECT_EQ(at(105, 70), 0xFFFFFFFFu);
    EXPECT_EQ(at(85, 95), 0xFFFFFFFFu);
}

TEST_F(RendererTest, UnchangedFramesAreNotRedrawn) {
    auto s = rect(0, 0, 20, 20, 0x00FF00);
    stage->addChild(s);
    EXPECT_TRUE(renderer.render(*stage));
    EXPECT_FALSE(renderer.render(*stage));
    s->setX(30);
    EXPECT_TRUE(renderer.render(*stage));
    EXPECT_EQ(at(35, 5), 0xFF00FF00u);
    EXPECT_FALSE(renderer.render(*stage));
    stage->resize(100, 100);
    EXPECT_TRUE(renderer.render(*stage));
    EXPECT_EQ(cairo_image_surface_get_width(renderer.frame()), 100);
}

TEST_F(RendererTest, MovingFadingAndTintingReuseTheRaster) {
    auto s = gfxtest::roundedRect(0, 0, 40, 40, 0x00FF00);
    stage->addChild(s);
    draw();
    auto count = renderer.rasterCount();
    s->setX(50.5);
    s->setAlpha(0.5);
    s->setColorTransform(geom::ColorTransform::tint(0xFF0000, 0.3));
    s->setRotation(30);
    draw();
    EXPECT_EQ(renderer.rasterCount(), count);
    s->graphics().beginFill(0x0000FF);
    s->graphics().drawRect(0, 0, 5, 5);
    draw();
    EXPECT_EQ(renderer.rasterCount(), count + 1);
}

TEST_F(RendererTest, ScaleAnimationsReuseTheRasterUntilTheScaleSettles) {
    auto s = gfxtest::roundedRect(0, 0, 40, 40, 0x00FF00);
    stage->addChild(s);
    draw();
    auto count = renderer.rasterCount();
    // Moving within the band: stretched, no new raster.
    for (double scale : {1.05, 1.1, 1.15}) {
        s->setScaleX(scale);
        s->setScaleY(scale);
        EXPECT_TRUE(renderer.render(*stage));
        EXPECT_EQ(renderer.rasterCount(), count);
    }
    // Settled: the next frame redraws it sharp, even though nothing changed.
    EXPECT_TRUE(renderer.render(*stage));
    EXPECT_EQ(renderer.rasterCount(), count + 1);
    EXPECT_FALSE(renderer.render(*stage));
    // A jump out of the band redraws at once.
    s->setScaleX(2);
    s->setScaleY(2);
    renderer.render(*stage);
    EXPECT_EQ(renderer.rasterCount(), count + 2);
}

TEST_F(RendererTest, ArtLargerThanARasterMayBeIsDrawnOnceAndReused) {
    auto wide = gfxtest::roundedRect(0, 0, 10000, 100, 0x0000FF);
    stage->addChild(wide);
    draw();
    EXPECT_EQ(at(100, 50), 0xFF0000FFu);
    auto count = renderer.rasterCount();
    wide->setX(-20);
    draw();
    wide->setX(-40);
    draw();
    EXPECT_EQ(renderer.rasterCount(), count);
    EXPECT_EQ(at(100, 50), 0xFF0000FFu);
}

TEST_F(RendererTest, CachedSubtreeIsRedrawnOnlyWhenSomethingInsideChanges) {
    auto group = std::make_shared<Sprite>();
    group->setCacheAsBitmap(true);
    auto child = rect(0, 0, 30, 30, 0xFF0000);
    group->addChild(child);
    stage->addChild(group);
    draw();
    auto count = renderer.rasterCount();
    group->setX(40);
    draw();
    EXPECT_EQ(renderer.rasterCount(), count);
    EXPECT_EQ(at(45, 5), 0xFFFF0000u);
    child->setX(100);
    draw();
    EXPECT_GT(renderer.rasterCount(), count);
    EXPECT_EQ(at(145, 5), 0xFFFF0000u);
    EXPECT_EQ(at(45, 5), 0xFFFFFFFFu);
}

// A view like a monster patient: a cached sprite holding a body that sways
// and a heart whose hard-light overlay pulses, both cached themselves; `i`
// is the frame.
std::shared_ptr<Stage> swayingView(int i) {
    auto stage = std::make_shared<Stage>(200, 150);
    auto view = std::make_shared<Sprite>();
    view->setCacheAsBitmap(true);
    view->setX(20.4);
    view->setY(10.7);
    auto body = std::make_shared<Sprite>();
    body->addChild(rect(0.3, 0.6, 30.5, 40.25, 0x3366CC));
    body->setCacheAsBitmap(true);
    body->setX(0.37 * i);
    view->addChild(body);
    auto heart = std::make_shared<Sprite>();
    heart->graphics().beginFill(0xCC2222);
    heart->graphics().drawRect(0, 0, 20.5, 19.5);
    heart->graphics().endFill();
    auto pulse = std::make_shared<Sprite>();
    pulse->graphics().beginFill(0xF0F0F0);
    pulse->graphics().drawRect(3, 3, 14, 13);
    pulse->graphics().endFill();
    pulse->setCacheAsBitmap(true);
    pulse->setBlendMode(BlendMode::HARDLIGHT);
    pulse->setAlpha(0.1 + 0.03 * i);
    heart->addChild(pulse);
    heart->setCacheAsBitmap(true);
    heart->setX(50.2);
    heart->setY(5.5);
    view->addChild(heart);
    stage->addChild(view);
    return stage;
}

TEST_F(RendererTest, ACachedSubtreeWhoseInsideMovesEveryFrameIsComposedFromItsChildrensRasters) {
    auto stage = swayingView(0);
    auto& view = dynamic_cast<Sprite&>(*stage->getChildAt(0));
    auto body = view.getChildAt(0);
    auto pulse = std::dynamic_pointer_cast<Sprite>(view.getChildAt(1))->getChildAt(0);
    auto sameAsDrawnAnew = [&](int i) {
        auto fresh = swayingView(i);
        render::Renderer anew;
        anew.render(*fresh, true);
        // The blend of the pulse is mixed by its alpha rather than blended
        // at it: a shade apart at most.
        return gfxtest::sameSurfaces(renderer.frame(), anew.frame(), 1);
    };
    renderer.render(*stage);
    std::uint64_t count = 0;
    for (int i = 1; i < 25; ++i) {
        body->setX(0.37 * i);
        pulse->setAlpha(0.1 + 0.03 * i);
        ASSERT_TRUE(renderer.render(*stage));
        // Once it is seen to move, the view and the heart are drawn from
        // the rasters they hold, and look as their own rasters would.
        if (i == 2) count = renderer.rasterCount();
        if (i > 2) {
            EXPECT_EQ(renderer.rasterCount(), count) << "frame " << i;
        }
        ASSERT_TRUE(sameAsDrawnAnew(i)) << "frame " << i;
    }
    // Still again: one frame later the view is one raster again.
    renderer.render(*stage, true);
    EXPECT_GT(renderer.rasterCount(), count);
    ASSERT_TRUE(sameAsDrawnAnew(24));
}

// A few groups, one cached, in a world that can move, fade and clip.
struct CopyScene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(200, 150);
    std::shared_ptr<Sprite> world = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Sprite>> groups;
    std::shared_ptr<Shape> elsewhere = rect(0, 0, 12, 12, 0x808080);
    std::shared_ptr<Sprite> heart = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> pulse = std::make_shared<Sprite>();

    CopyScene() {
        for (int k = 0; k < 3; ++k) {
            auto group = std::make_shared<Sprite>();
            auto inner = std::make_shared<Sprite>();
            inner->addChild(rect(0, 0, 22, 18, 0x2040A0 + 0x300000 * k));
            inner->addChild(rect(6, 4, 10, 9, 0xE0C020));
            inner->setX(3);
            group->addChild(inner);
            group->addChild(rect(0, 24, 30, 6, 0x20A040));
            group->setCacheAsBitmap(k == 1);
            group->setX(15 + 55 * k);
            group->setY(20);
            world->addChild(group);
            groups.push_back(group);
        }
        // Outside the clip until it widens.
        auto beyond = std::make_shared<Sprite>();
        beyond->addChild(rect(0, 0, 20, 20, 0xA02080));
        beyond->setX(150);
        beyond->setY(60);
        world->addChild(beyond);
        elsewhere->setY(120);
        world->addChild(elsewhere);
        // A heart with a hard-light pulse over it.
        heart->graphics().beginFill(0xC02030);
        heart->graphics().drawRect(0, 0, 24, 20);
        heart->graphics().endFill();
        pulse->addChild(rect(3, 3, 18, 14, 0xF0F0E0));
        pulse->setBlendMode(BlendMode::HARDLIGHT);
        pulse->setAlpha(0.2);
        pulse->setCacheAsBitmap(true);
        heart->addChild(pulse);
        heart->setCacheAsBitmap(true);
        heart->setX(20);
        heart->setY(70);
        world->addChild(heart);
        // A faded group and one that erases, both still.
        auto faded = std::make_shared<Sprite>();
        faded->addChild(rect(0, 0, 30, 20, 0x3080F0));
        faded->addChild(rect(10, 8, 30, 20, 0xF08030));
        faded->setAlpha(0.6);
        faded->setX(70);
        faded->setY(90);
        world->addChild(faded);
        auto notched = std::make_shared<Sprite>();
        notched->addChild(rect(0, 0, 30, 30, 0x40B040));
        auto notch = rect(20, 20, 14, 14, 0x000000);
        notch->setBlendMode(BlendMode::ERASE);
        notch->setRotation(30);
        notched->addChild(notch);
        notched->setScrollRect(geom::Rectangle{0, 0, 30, 30});
        notched->setX(120);
        notched->setY(95);
        world->addChild(notched);
        stage->addChild(world);
    }
    std::shared_ptr<Sprite> inner(int k) const {
        return std::dynamic_pointer_cast<Sprite>(groups[std::size_t(k)]->getChildAt(0));
    }
};

// Frames drawn one after another, each held to the same scene drawn by a
// renderer that has seen nothing before: what a frame copies from the last
// one must be what drawing it again gives, whatever changed around or
// inside it.
TEST_F(RendererTest, WhatAFrameCopiesFromTheLastIsWhatDrawingItAgainGives) {
    const std::vector<std::pair<const char*, std::function<void(CopyScene&)>>> changes{
        {"something elsewhere moves", [](CopyScene& c) { c.elsewhere->setX(c.elsewhere->x() + 9); }},
        {"a child deep inside moves", [](CopyScene& c) { c.inner(0)->getChildAt(1)->setX(9); }},
        {"an ancestor moves", [](CopyScene& c) { c.world->setX(7); }},
        {"an ancestor is tinted",
         [](CopyScene& c) { c.world->setColorTransform(geom::ColorTransform::tint(0xFF0000, 0.4)); }},
        {"the tint goes", [](CopyScene& c) { c.world->setColorTransform(geom::ColorTransform{}); }},
        {"an ancestor fades", [](CopyScene& c) { c.groups[2]->setAlpha(0.5); }},
        {"an ancestor clips",
         [](CopyScene& c) {
             c.world->setScrollRect(geom::Rectangle{0, 0, 120, 100});
         }},
        {"the clip scrolls",
         [](CopyScene& c) {
             c.world->setScrollRect(geom::Rectangle{10, 5, 120, 100});
         }},
        {"the clip widens",
         [](CopyScene& c) {
             c.world->setScrollRect(geom::Rectangle{10, 5, 190, 100});
         }},
        {"a drawing changes", [](CopyScene& c) { c.inner(2)->addChild(rect(0, 0, 5, 5, 0x000000)); }},
        {"a child hides", [](CopyScene& c) { c.inner(1)->getChildAt(0)->setVisible(false); }},
        {"children change places", [](CopyScene& c) { c.inner(0)->setChildIndex(c.inner(0)->getChildAt(1).get(), 0); }},
        {"a blend mode changes", [](CopyScene& c) { c.inner(2)->getChildAt(1)->setBlendMode(BlendMode::MULTIPLY); }},
        {"a cached group turns", [](CopyScene& c) { c.groups[1]->setRotation(20); }},
        {"a pulse brightens", [](CopyScene& c) { c.pulse->setAlpha(0.4); }},
        {"and brightens", [](CopyScene& c) { c.pulse->setAlpha(0.6); }},
        {"and the heart under it darkens",
         [](CopyScene& c) {
             c.heart->graphics().clear();
             c.heart->graphics().beginFill(0x801020);
             c.heart->graphics().drawRect(0, 0, 24, 20);
             c.heart->graphics().endFill();
         }},
        {"the heart moves, its pulse still", [](CopyScene& c) { c.heart->setX(26); }},
        {"nothing at all", [](CopyScene&) {}},
        {"something crosses the still groups", [](CopyScene& c) { c.elsewhere->setY(95); }},
        {"and moves on over them", [](CopyScene& c) { c.elsewhere->setX(c.elsewhere->x() + 40); }},
    };
    CopyScene drawn;
    renderer.render(*drawn.stage);
    for (const auto& [what, change] : changes) {
        change(drawn);
        renderer.render(*drawn.stage);
        CopyScene fresh;
        for (const auto& [_, earlier] : changes) {
            earlier(fresh);
            if (&earlier == &change) break;
        }
        render::Renderer anew;
        anew.render(*fresh.stage, true);
        ASSERT_TRUE(gfxtest::sameSurfaces(renderer.frame(), anew.frame(), 1)) << what;
    }
}

// Art in a corner of a large empty frame: its raster keeps only the part
// with art in it. Whatever the transform, the picture is the one the art
// alone gives.
TEST_F(RendererTest, ClearMarginsAroundArtAreCutWithoutChangingThePicture) {
    struct Pose {
        const char* what;
        double x, y, scale, rotation;
    };
    const Pose poses[] = {
        {"moved", 10.3, 7.6, 1, 0}, {"stretched from its raster", 12.5, 9.25, 1.1, 0}, {"turned", 40.4, 5.7, 1, 20}};
    for (const Pose& pose : poses) {
        auto draw = [&](bool framed) {
            auto stage = std::make_shared<Stage>(200, 150);
            auto art = std::make_shared<Shape>();
            if (framed) art->graphics().drawRect(-60, -40, 160, 140);  // counts in bounds, draws nothing
            art->graphics().beginFill(0x3366CC);
            art->graphics().drawCircle(70, 80, 12);
            art->graphics().endFill();
            art->graphics().beginFill(0xCC3322);
            art->graphics().drawRect(64, 74, 9, 7);
            art->graphics().endFill();
            art->setX(pose.x);
            art->setY(pose.y);
            art->setRotation(pose.rotation);
            stage->addChild(art);
            auto renderer = std::make_unique<render::Renderer>();
            renderer->render(*stage, true);
            // A scale within reach of the raster's stretches it.
            art->setScaleX(pose.scale);
            art->setScaleY(pose.scale);
            renderer->render(*stage, true);
            return renderer;
        };
        auto framed = draw(true);
        auto alone = draw(false);
        EXPECT_TRUE(gfxtest::sameSurfaces(framed->frame(), alone->frame(), 1)) << pose.what;
    }
}

// Hearts rebuilt for every patient that heals: the same art at the same
// scale is rasterised once, whoever shows it, and each looks as it would
// drawn on its own.
TEST_F(RendererTest, TheSameArtAtTheSameScaleIsDrawnOnceForAllWhoShowIt) {
    auto doc = svg::SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">
        <path d="M16 29 L3 14 A7 7 0 0 1 16 8 A7 7 0 0 1 29 14 Z" fill="#e5484d"/></svg>)");
    ASSERT_TRUE(doc);
    auto heart = [&](double x) {
        auto sprite = std::make_shared<Sprite>();
        sprite->graphics().drawSvg(doc);
        sprite->setScaleX(1.03);
        sprite->setScaleY(1.03);
        sprite->setX(x);
        sprite->setY(20.5);
        return sprite;
    };
    auto first = heart(10);
    stage->addChild(first);
    draw();
    const auto count = renderer.rasterCount();
    for (double x : {60.25, 110.5, 150.75}) stage->addChild(heart(x));
    draw();
    EXPECT_EQ(renderer.rasterCount(), count);
    // At another scale it is art of its own.
    auto larger = heart(150);
    larger->setScaleX(2);
    larger->setScaleY(2);
    stage->addChild(larger);
    draw();
    EXPECT_EQ(renderer.rasterCount(), count + 1);
    // Each is where its own raster would put it.
    auto alone = std::make_shared<Stage>(200, 150);
    alone->addChild(heart(110.5));
    render::Renderer anew;
    anew.render(*alone, true);
    for (int y = 15; y < 60; ++y)
        for (int x = 105; x < 150; ++x) ASSERT_EQ(at(x, y), gfxtest::pixel(anew.frame(), x, y)) << x << ", " << y;
}

// Art shown at one scale after another, as a scale tween that settles now
// and then does: the rasters kept for sharing are let go once no frame uses
// them, and all of them once the art is gone.
TEST_F(RendererTest, SharedRastersNoFrameUsesAreLetGo) {
    auto doc = svg::SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">
        <rect x="10" y="10" width="180" height="180" fill="#3060c0"/><circle cx="100" cy="100" r="60" fill="#fff"/></svg>)");
    ASSERT_TRUE(doc);
    auto art = std::make_shared<Sprite>();
    art->graphics().drawSvg(doc);
    stage->addChild(art);
    auto dot = rect(0, 0, 4, 4, 0x000000);
    stage->addChild(dot);
    std::size_t most = 0;
    for (int i = 0; i < 400; ++i) {
        art->setScaleX(0.5 + 0.002 * i);
        art->setScaleY(0.5 + 0.002 * i);
        renderer.render(*stage);
        renderer.render(*stage);  // settled: drawn sharp at the new scale
        most = std::max(most, renderer.sharedBytes());
    }
    const auto count = renderer.rasterCount();
    EXPECT_LE(most, std::size_t(16) << 20);
    stage->removeChild(art.get());
    for (int i = 0; i < 100; ++i) {
        dot->setX(i % 50);
        renderer.render(*stage);
    }
    EXPECT_EQ(renderer.sharedBytes(), 0u);
    EXPECT_GE(count, 400u);  // each scale was drawn: the case is the one meant
}

#ifdef __SANITIZE_ADDRESS__
// The sanitizer's allocator answers for malloc's here.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes the allocator holds for blocks still in use.
std::size_t liveHeapBytes() {
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// A picture that no frame shows any more goes with the first frame drawn
// without it, not a frame later: a resize or a change of scene replaces
// most rasters at once, and the pictures of the frame before the last
// would otherwise be held through the next one.
TEST_F(RendererTest, APictureNoFrameShowsIsLetGoWithTheFrame) {
    auto photo = std::make_shared<display::Bitmap>(std::make_shared<display::BitmapData>(1000, 1000, 0xFF3060C0));
    stage->addChild(photo);
    auto dot = rect(0, 0, 4, 4, 0x000000);
    stage->addChild(dot);
    renderer.render(*stage);
    renderer.render(*stage, true);
    const std::size_t shown = liveHeapBytes();
    stage->removeChild(photo.get());
    photo.reset();
    dot->setX(10);
    renderer.render(*stage);
    // The photo's pixels, and its raster at the stage's scale: 4 MB each.
    EXPECT_LT(liveHeapBytes() + (6u << 20), shown);
}

// The drawable form of an SVG document is built once, kept by the document
// and gone with it, whoever drew it.
TEST_F(RendererTest, AnSvgDocumentsDrawableFormGoesWithTheDocument) {
    auto doc = svg::SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">
        <circle cx="20" cy="20" r="15" fill="#c03060"/></svg>)");
    ASSERT_TRUE(doc);
    auto art = std::make_shared<Sprite>();
    art->graphics().drawSvg(doc);
    stage->addChild(art);
    auto dot = rect(100, 0, 4, 4, 0x000000);
    stage->addChild(dot);
    renderer.render(*stage);
    cairo_surface_destroy(renderer.drawnAfresh(*stage));
    std::weak_ptr<void> drawable = doc->renderCache();
    ASSERT_FALSE(drawable.expired());
    EXPECT_TRUE(colourNear(at(20, 20), 0xFFC03060));
    stage->removeChild(art.get());
    art.reset();
    doc.reset();
    dot->setX(110);
    renderer.render(*stage);
    EXPECT_TRUE(drawable.expired());
}

// A rectangle of one colour, seen unturned, is filled straight into the
// frame, wherever its edges fall and however it is faded: no raster is made
// or kept for it, and the pixels are those of the fill itself.
TEST_F(RendererTest, APlainRectangleIsFilledWithoutARaster) {
    auto veil = rect(0, 0, 100, 60, 0x204080, 0.75);
    veil->setX(10.25);
    veil->setY(20.5);
    veil->setScaleX(1.5);
    veil->setScaleY(1.25);
    veil->setAlpha(0.8);
    geom::ColorTransform faded;
    faded.alphaMultiplier = 0.9;
    veil->setColorTransform(faded);
    stage->addChild(veil);
    draw();
    EXPECT_EQ(renderer.rasterCount(), 0u);
    cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 150);
    cairo_t* cr = cairo_create(expected);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_rectangle(cr, 10.25, 20.5, 150, 75);
    cairo_set_source_rgba(cr, 0x20 / 255.0, 0x40 / 255.0, 0x80 / 255.0, 0.75 * 0.8 * 0.9);
    cairo_fill(cr);
    cairo_destroy(cr);
    EXPECT_TRUE(gfxtest::sameSurfaces(renderer.frame(), expected));
    cairo_surface_destroy(expected);
    // Turned, or tinted in colour, it is art like any other.
    auto turned = rect(0, 0, 30, 20, 0x204080);
    turned->setRotation(10);
    stage->addChild(turned);
    auto tinted = rect(40, 0, 30, 20, 0x204080);
    tinted->setColorTransform(geom::ColorTransform::tint(0xFF0000, 0.5));
    stage->addChild(tinted);
    draw();
    EXPECT_EQ(renderer.rasterCount(), 2u);
}

// A scaled or turned image lying wholly inside its clips is painted
// clipped to its own box alone; one across the edge of a clip still stays
// inside it. Judged by geometry: how much of each pixel the clip covers,
// sampled, bounds how far the pixel may move from the white background.
struct ClipCase {
    const char* name;
    // The window's place and turn; it clips to (0, 0, 80, 60) of its own.
    double x, y, rotation;
    // The blue image inside: place, size, turn.
    double ix, iy;
    int w, h;
    double irotation;
    // Scaled by this once drawn, as a pulse stretches its raster before it
    // is drawn again sharp.
    double pulse;
};

TEST_F(RendererTest, AnImageAcrossTheEdgeOfAClipPaintsNothingOutsideIt) {
    const ClipCase cases[] = {
        // Across an edge near its middle, yet inside the box around the
        // turned clip.
        {"a turned clip, a turned image", 80, 10, 30, 30, -8, 20, 14, 0, 1},
        {"a turned clip, a turned image stretched", 80, 10, 30, 30, -8, 20, 14, 0, 1.1},
        {"a clip with edges between pixels, a turned image", 20.25, 20.75, 0, 66, 20, 30, 20, 10, 1},
        {"a clip with edges between pixels, an upright image stretched", 20.25, 20.75, 0, 66, 20, 30, 20, 0, 1.1},
        {"a clip on whole pixels, a turned image", 20, 20, 0, 66, 20, 30, 20, 10, 1},
        {"a clip on whole pixels, an upright image stretched", 20, 20, 0, 66, 20, 30, 20, 0, 1.1},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        stage = std::make_shared<Stage>(200, 150);
        render::Renderer fresh;
        auto window = std::make_shared<Sprite>();
        window->setScrollRect(geom::Rectangle{0, 0, 80, 60});
        window->setX(c.x);
        window->setY(c.y);
        window->setRotation(c.rotation);
        auto image = std::make_shared<display::Bitmap>(std::make_shared<display::BitmapData>(c.w, c.h, 0xFF0000FF));
        image->setX(c.ix);
        image->setY(c.iy);
        image->setRotation(c.irotation);
        window->addChild(image);
        stage->addChild(window);
        fresh.render(*stage);
        if (c.pulse != 1) {
            image->setScaleX(c.pulse);
            image->setScaleY(c.pulse);
            fresh.render(*stage);
        }
        const double turn = c.rotation * M_PI / 180;
        const double cs = std::cos(turn);
        const double sn = std::sin(turn);
        long outside = 0;
        long inside = 0;
        for (int y = 0; y < 150; ++y) {
            for (int x = 0; x < 200; ++x) {
                // The share of the pixel inside the clip, from 8 x 8 samples.
                int in = 0;
                for (int sy = 0; sy < 8; ++sy) {
                    for (int sx = 0; sx < 8; ++sx) {
                        const double dx = x + (sx + 0.5) / 8 - c.x;
                        const double dy = y + (sy + 0.5) / 8 - c.y;
                        const double lx = cs * dx + sn * dy;
                        const double ly = -sn * dx + cs * dy;
                        if (lx >= 0 && lx < 80 && ly >= 0 && ly < 60) ++in;
                    }
                }
                const std::uint32_t p = gfxtest::pixel(fresh.frame(), x, y);
                // Blue over white: red falls as the image covers the pixel.
                const int moved = 255 - gfxtest::redOf(p);
                if (moved > in * 255 / 64 + 16) {
                    ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << p << std::dec << " with " << in
                                  << "/64 of it inside the clip";
                    return;
                }
                if (in == 0 && moved == 0) ++outside;
                if (in == 64 && moved > 240) ++inside;
            }
        }
        EXPECT_GT(inside, 30);
        EXPECT_GT(outside, 0);
    }
}

TEST_F(RendererTest, AZeroSizedStageDrawsWithoutFailing) {
    stage->addChild(rect(0, 0, 30, 30, 0xFF0000));
    stage->resize(0, 0);
    EXPECT_TRUE(renderer.render(*stage));
    EXPECT_EQ(cairo_image_surface_get_width(renderer.frame()), 1);
}

class TextRenderTest : public RendererTest {
protected:
    void SetUp() override {
        engine = std::make_shared<text::PangoTextEngine>();
        ASSERT_TRUE(engine->addFontFile(gfxtest::fontFile()));
        display::TextLayoutEngine::install(engine);
        textRenderer = std::make_unique<render::Renderer>(engine);
    }
    void TearDown() override { display::TextLayoutEngine::install(nullptr); }

    std::shared_ptr<text::PangoTextEngine> engine;
    std::unique_ptr<render::Renderer> textRenderer;
};

TEST_F(TextRenderTest, AFieldGrowsWithItsTextAndDrawsInsideItsBox) {
    auto field = std::make_shared<display::TextField>();
    display::TextFormat f;
    f.font = "Lato";
    f.size = 16;
    f.color = 0x000000;
    field->setDefaultTextFormat(f);
    field->setAutoSize(display::TextFieldAutoSize::LEFT);
    field->setText("Hi");
    double before = field->width();
    field->setX(10);
    field->setY(10);
    stage->addChild(field);
    stage->resize(500, 150);
    textRenderer->render(*stage, true);
    // The background is opaque, so the text is where the pixels are dark.
    auto darkBox = [&] {
        gfxtest::InkBox box;
        cairo_surface_t* frame = textRenderer->frame();
        for (int y = 0; y < cairo_image_surface_get_height(frame); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(frame); ++x)
                if (gfxtest::redOf(gfxtest::pixel(frame, x, y)) < 128) {
                    box.x0 = std::min(box.x0, x);
                    box.x1 = std::max(box.x1, x);
                    box.y0 = std::min(box.y0, y);
                    box.y1 = std::max(box.y1, y);
                    ++box.count;
                }
        return box;
    };
    auto small = darkBox();
    ASSERT_FALSE(small.empty());
    field->setText("Hi there, friend");
    EXPECT_GT(field->width(), before * 3);
    EXPECT_NEAR(field->height(), 16 * 1.2 + 4, 0.5);
    textRenderer->render(*stage, true);
    auto large = darkBox();
    EXPECT_GT(large.x1, small.x1 + 50);
    EXPECT_GE(large.x0, 10);
    EXPECT_LE(large.x1, int(10 + field->width()));
    EXPECT_LE(large.y1, int(10 + field->height()));
    // Scaled fields report the scaled size and draw to match.
    field->setScaleX(2);
    field->setScaleY(2);
    textRenderer->render(*stage, true);
    auto scaled = darkBox();
    EXPECT_NEAR(scaled.x1 - scaled.x0, 2 * (large.x1 - large.x0), 4);
    EXPECT_LE(scaled.x1, int(10 + field->width()));
}

}  // namespace
