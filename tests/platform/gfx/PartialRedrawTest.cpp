// Frames drawn again only where they changed must hold exactly the pixels a
// whole redraw gives, whatever moves, fades, turns, clips, erases or changes
// places in the display list.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/gfx/FreshRedraw.hpp"
#include "platform/gfx/GfxTestSupport.hpp"
#include "platform/render/ObjectCache.hpp"
#include "platform/render/RasterCache.hpp"
#include "platform/render/Renderer.hpp"

using namespace platform;
using display::BlendMode;
using display::Shape;
using display::Sprite;
using display::Stage;

namespace {

using gfxtest::rect;

std::shared_ptr<Shape> disc(double x, double y, double r, std::uint32_t colour) {
    auto s = std::make_shared<Shape>();
    s->graphics().lineStyle(2, 0x202020);
    s->graphics().beginFill(colour);
    s->graphics().drawCircle(x, y, r);
    s->graphics().endFill();
    return s;
}

struct Scene {
    std::string name;
    // Builds the scene on the stage; returns what each frame changes.
    std::function<std::function<void(int)>(Stage&)> build;
};

void PrintTo(const Scene& scene, std::ostream* os) {
    *os << scene.name;
}

std::shared_ptr<Sprite> backdrop(Stage& stage) {
    auto back = std::make_shared<Sprite>();
    back->addChild(rect(0, 0, 320, 240, 0x3366AA));
    for (int i = 0; i < 6; ++i) back->addChild(disc(30 + 50 * i, 60 + 20 * (i % 3), 18, 0x22AA44 + 0x101010 * i));
    stage.addChild(back);
    return back;
}

const std::vector<Scene> SCENES{
    {"moving turning and stretching art",
     [](Stage& stage) {
         backdrop(stage);
         auto mover = std::make_shared<Sprite>();
         mover->addChild(disc(0, 0, 14, 0xDD3322));
         mover->addChild(rect(-6, -20, 12, 12, 0xFFEE00));
         stage.addChild(mover);
         return std::function<void(int)>([mover](int i) {
             mover->setX(20 + 6.3 * i);
             mover->setY(120 + 30 * std::sin(i * 0.4));
             mover->setRotation(11.5 * i);
             mover->setScaleX(1 + 0.1 * std::sin(i * 0.7));
             mover->setScaleY(1 + 0.1 * std::cos(i * 0.7));
         });
     }},
    {"a group fading and a tint pulsing",
     [](Stage& stage) {
         backdrop(stage);
         auto group = std::make_shared<Sprite>();
         group->addChild(rect(100, 100, 60, 60, 0xFF0000));
         group->addChild(rect(130, 130, 60, 60, 0x00FF00));
         stage.addChild(group);
         auto tinted = disc(250, 180, 30, 0x8080FF);
         stage.addChild(tinted);
         return std::function<void(int)>([group, tinted](int i) {
             group->setAlpha(0.5 + 0.4 * std::sin(i * 0.5));
             tinted->setColorTransform(geom::ColorTransform::tint(0xFFFFFF, 0.4 * (i % 5) / 4.0));
         });
     }},
    {"scrolling and turning clips",
     [](Stage& stage) {
         backdrop(stage);
         auto window = std::make_shared<Sprite>();
         for (int i = 0; i < 8; ++i) window->addChild(rect(i * 25, i * 15, 40, 30, 0x991188 + 0x081000 * i));
         window->setX(40);
         window->setY(30);
         stage.addChild(window);
         auto turned = std::make_shared<Sprite>();
         turned->addChild(rect(0, 0, 120, 120, 0xEE8800));
         turned->addChild(disc(60, 60, 25, 0x0088EE));
         turned->setScrollRect(geom::Rectangle{10, 10, 80, 70});
         turned->setX(200);
         turned->setY(60);
         stage.addChild(turned);
         return std::function<void(int)>([window, turned](int i) {
             window->setScrollRect(geom::Rectangle{3.5 * i, 2.0 * i, 120, 90});
             turned->setRotation(4.5 * i);
         });
     }},
    {"an erase moving through the stage and through a cached layer",
     [](Stage& stage) {
         backdrop(stage);
         auto cutter = disc(0, 0, 20, 0x000000);
         cutter->setBlendMode(BlendMode::ERASE);
         stage.addChild(cutter);
         auto layer = std::make_shared<Sprite>();
         layer->addChild(rect(0, 0, 100, 80, 0xAA2222));
         auto inner = rect(0, 0, 30, 30, 0x000000);
         inner->setBlendMode(BlendMode::ERASE);
         layer->addChild(inner);
         layer->setCacheAsBitmap(true);
         layer->setX(180);
         layer->setY(120);
         stage.addChild(layer);
         return std::function<void(int)>([cutter, inner](int i) {
             cutter->setX(10 + 9.7 * i);
             cutter->setY(40 + 4.1 * i);
             inner->setX(5 + 2 * (i % 20));
         });
     }},
    {"children changing places, leaving and coming back",
     [](Stage& stage) {
         backdrop(stage);
         std::vector<std::shared_ptr<Shape>> cards;
         for (int i = 0; i < 4; ++i) {
             cards.push_back(rect(60 + 30 * i, 80 + 10 * i, 80, 60, 0x202080 + 0x302000 * i));
             stage.addChild(cards.back());
         }
         auto blended = rect(150, 90, 70, 70, 0x808080);
         blended->setBlendMode(BlendMode::HARDLIGHT);
         stage.addChild(blended);
         return std::function<void(int)>([&stage, cards, blended](int i) {
             if (i % 3 == 0) stage.addChild(cards[std::size_t(i / 3) % cards.size()]);  // to the top
             if (i % 7 == 0) stage.removeChild(cards[0].get());
             if (i % 7 == 3) stage.addChildAt(cards[0], 1);
             cards[2]->setVisible(i % 4 != 1);
             blended->setX(150 + 3 * std::sin(i * 0.3));
         });
     }},
    {"a cached subtree whose inside moves",
     [](Stage& stage) {
         backdrop(stage);
         auto cached = std::make_shared<Sprite>();
         cached->addChild(rect(0, 0, 90, 90, 0xCCCCCC));
         auto inside = disc(20, 20, 12, 0xCC0000);
         cached->addChild(inside);
         cached->setCacheAsBitmap(true);
         cached->setX(120);
         cached->setY(70);
         stage.addChild(cached);
         return std::function<void(int)>([cached, inside](int i) {
             inside->setX(2.5 * (i % 25));
             if (i % 10 == 5) cached->setAlpha(0.6);
             if (i % 10 == 0) cached->setAlpha(1);
         });
     }},
    {"cached subtrees whose insides sway, pulse, erase and fade",
     [](Stage& stage) {
         backdrop(stage);
         std::vector<std::shared_ptr<Sprite>> views;
         for (int k = 0; k < 2; ++k) {
             auto view = std::make_shared<Sprite>();
             auto body = std::make_shared<Sprite>();
             body->addChild(disc(0, 0, 16, 0x33AA55 + 0x440000 * k));
             body->setCacheAsBitmap(true);
             view->addChild(body);
             auto heart = std::make_shared<Sprite>();
             heart->addChild(rect(-8, -8, 16, 16, 0xCC2222));
             auto pulse = rect(-6, -6, 12, 12, 0xF0F0F0);
             pulse->setBlendMode(BlendMode::HARDLIGHT);
             heart->addChild(pulse);
             heart->setCacheAsBitmap(true);
             heart->setY(-22);
             view->addChild(heart);
             auto notch = std::make_shared<Sprite>();
             auto cut = disc(12, 10, 5, 0x000000);
             cut->setBlendMode(BlendMode::ERASE);
             notch->addChild(cut);
             view->addChild(notch);
             view->setCacheAsBitmap(true);
             view->setX(120.3 + 28 * k);
             view->setY(110.6);
             stage.addChild(view);
             views.push_back(view);
         }
         return std::function<void(int)>([views](int i) {
             for (std::size_t k = 0; k < views.size(); ++k) {
                 auto& view = *views[k];
                 auto& body = *view.getChildAt(0);
                 auto& pulse = *std::dynamic_pointer_cast<Sprite>(view.getChildAt(1))->getChildAt(1);
                 body.setRotation(6 * std::sin(i * 0.5 + double(k)));
                 body.setScaleX(1 + 0.08 * std::sin(i * 0.3));
                 pulse.setAlpha(0.2 + 0.6 * (i % 9) / 8.0);
                 // Still for a while now and then, so the views turn back into one raster.
                 if (i % 15 > 10) {
                     body.setRotation(0);
                     body.setScaleX(1);
                     pulse.setAlpha(0.5);
                 }
                 view.setX(120.3 + 28 * double(k) + 0.45 * i);
                 view.setAlpha(i % 10 < 3 ? 0.7 : 1);
                 view.setColorTransform(i % 20 == 7 ? geom::ColorTransform::tint(0xFFFFFF, 0.3)
                                                    : geom::ColorTransform{});
             }
         });
     }},
    {"things moving under and over an opaque card inside a clip",
     [](Stage& stage) {
         backdrop(stage);
         auto window = std::make_shared<Sprite>();
         window->setScrollRect(geom::Rectangle{-10, -10, 300, 200});
         window->setX(12);
         window->setY(15);
         stage.addChild(window);
         auto under = disc(60, 60, 15, 0xAA00AA);
         window->addChild(under);
         auto card = std::make_shared<Sprite>();
         card->addChild(rect(0, 0, 150, 110, 0xF0E0C0));
         card->addChild(rect(20, 20, 40, 30, 0x806040));
         card->setCacheAsBitmap(true);
         card->setX(30.4);
         card->setY(20.6);
         window->addChild(card);
         auto over = disc(0, 0, 9, 0x2080F0);
         window->addChild(over);
         return std::function<void(int)>([under, over, card](int i) {
             under->setX(2 * (i % 30));
             over->setX(40 + 4.3 * (i % 40));
             over->setY(40 + 2.1 * (i % 25));
             if (i % 13 == 0) card->setAlpha(card->alpha() < 1 ? 1 : 0.8);
         });
     }},
    {"things moving over and through still groups with turned and stretched art",
     [](Stage& stage) {
         backdrop(stage);
         // Still all along: a faded group, and a layer that erases.
         auto faded = std::make_shared<Sprite>();
         for (int i = 0; i < 5; ++i) {
             auto art = disc(0, 0, 14, 0x3060C0 + 0x202000 * i);
             art->setX(40 + 37 * i);
             art->setY(70 + 9 * i);
             art->setRotation(17 * i);
             art->setScaleX(1 + 0.13 * i);
             faded->addChild(art);
         }
         faded->setAlpha(0.6);
         stage.addChild(faded);
         auto layer = std::make_shared<Sprite>();
         layer->addChild(rect(150, 20, 140, 90, 0xC08040));
         for (int i = 0; i < 4; ++i) {
             auto cut = disc(170 + 33 * i, 60 + 7 * i, 9, 0x000000);
             cut->setBlendMode(BlendMode::ERASE);
             cut->setRotation(25 * i);
             layer->addChild(cut);
         }
         layer->setScrollRect(geom::Rectangle{0, 0, 320, 240});
         stage.addChild(layer);
         auto under = disc(0, 0, 11, 0xEEEE22);
         stage.addChildAt(under, 1);
         auto over = disc(0, 0, 8, 0xEE2222);
         stage.addChild(over);
         return std::function<void(int)>([under, over](int i) {
             under->setX(20 + 5.3 * (i % 50));
             under->setY(60 + 1.7 * (i % 50));
             over->setX(300 - 4.9 * (i % 55));
             over->setY(30 + 3.1 * (i % 55));
         });
     }},
};

class PartialRedrawTest : public ::testing::TestWithParam<Scene> {};

TEST_P(PartialRedrawTest, EveryFrameMatchesAWholeRedraw) {
    auto stage = std::make_shared<Stage>(320, 240);
    render::Renderer renderer;
    auto step = GetParam().build(*stage);
    int partial = 0;
    for (int i = 0; i < 60; ++i) {
        step(i);
        if (i == 40) stage->resize(300, 250);  // a new size draws everything
        if (!renderer.render(*stage)) continue;
        ASSERT_TRUE(gfxtest::sameAsDrawnAfresh(renderer, *stage)) << "frame " << i;
        long area = 0;
        for (const auto& r : renderer.redrawn()) area += long(r.width * r.height);
        if (area < long(stage->stageWidth()) * stage->stageHeight()) ++partial;
    }
    // The frames were drawn in part, or this proves nothing.
    EXPECT_GT(partial, 20);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PartialRedrawTest, ::testing::ValuesIn(SCENES),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Cases that once went wrong. Each step changes the stage; the frame drawn
// then, and where `whole` the frame drawn whole on demand too, must be what
// a fresh renderer draws.
struct Found {
    std::string name;
    // Builds the scene; returns the steps.
    std::function<std::vector<std::function<void()>>(Stage&)> build;
    bool whole = true;
};

void PrintTo(const Found& found, std::ostream* os) {
    *os << found.name;
}

// The card shown when a game is lost: cached, with a blended close icon,
// so that while anything inside it moves it is drawn from its children as
// a group.
std::shared_ptr<Sprite> lostCard(double closeAlpha = 1) {
    auto card = std::make_shared<Sprite>();
    card->addChild(rect(0, 0, 230, 170, 0xE8E8E8));
    auto close = disc(205, 22, 12, 0x808080);
    close->setBlendMode(BlendMode::DIFFERENCE);
    close->setAlpha(closeAlpha);
    card->addChild(close);
    card->setCacheAsBitmap(true);
    return card;
}

// Cached art (a disc with a bar, or two turned bars as a cross) in a sprite
// at (x, y) that pulses() scales.
std::shared_ptr<Sprite> pulsingArt(double x, double y, bool cross) {
    auto art = std::make_shared<Sprite>();
    art->addChild(disc(0, 0, 30, 0xE04050));
    for (double turn : cross ? std::vector<double>{45, -45} : std::vector<double>{0}) {
        auto bar = rect(-22, -5, 44, 10, 0xFFFFFF);
        bar->setRotation(turn);
        art->addChild(bar);
    }
    art->setCacheAsBitmap(true);
    auto pulse = std::make_shared<Sprite>();
    pulse->addChild(art);
    pulse->setX(x);
    pulse->setY(y);
    return pulse;
}

std::vector<std::function<void()>> pulses(const std::shared_ptr<Sprite>& pulse) {
    std::vector<std::function<void()>> steps;
    for (int i = 1; i <= 12; ++i)
        steps.push_back([pulse, i] {
            const double s = 1 + 0.1 * std::sin(i * 0.4);
            pulse->setScaleX(s);
            pulse->setScaleY(s);
        });
    return steps;
}

// A picture taller than any raster is kept (as the map of islands is), in
// rows and columns of colour that show any seam or shift, 1.1 times its own
// size, in a window whose edges fall between pixels, with a pulsing cached
// art over it.
std::shared_ptr<display::BitmapData> stripes(int width, int height) {
    auto data = std::make_shared<display::BitmapData>(width, height, 0xFF000000);
    cairo_surface_flush(data->surface());
    unsigned char* pixels = cairo_image_surface_get_data(data->surface());
    const int stride = cairo_image_surface_get_stride(data->surface());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | std::uint32_t((y * 7) % 256) << 16 | std::uint32_t((x * 13 + y) % 256) << 8 |
                     std::uint32_t(y % 3 == 0 ? 0xFF : 0x40);
    }
    cairo_surface_mark_dirty(data->surface());
    data->markChanged();
    return data;
}

struct TallPicture {
    std::shared_ptr<Sprite> window;
    std::shared_ptr<Sprite> pulse;
};

// Tall art at 1.1 times its size in the window, scrolled by `scrolled`,
// the pulse over it.
TallPicture inTallWindow(Stage& stage, const std::shared_ptr<display::DisplayObject>& art, double scrolled) {
    backdrop(stage);
    art->setScaleX(1.1);
    art->setScaleY(1.1);
    art->setX(0.3);
    art->setY(-0.6);
    auto window = std::make_shared<Sprite>();
    window->addChild(art);
    window->setScrollRect(geom::Rectangle{0, scrolled, 250.5, 180.5});
    window->setX(20.25);
    window->setY(18.75);
    auto pulse = pulsingArt(90, scrolled + 80, false);
    window->addChild(pulse);
    stage.addChild(window);
    return {window, pulse};
}

// Pulses, then scrolls the window across the tiles' edges, the pulse along.
std::vector<std::function<void()>> scrolledAcrossTiles(const TallPicture& tall) {
    auto steps = pulses(tall.pulse);
    for (double y : {700.0, 1100.5, 2050.25, 4300.0, 3000.0})
        steps.push_back([tall, y] {
            tall.window->setScrollRect(geom::Rectangle{0, y, 250.5, 180.5});
            tall.pulse->setY(y + 80);
        });
    return steps;
}

TallPicture tallPicture(Stage& stage, double scrolled = 0) {
    return inTallWindow(stage, std::make_shared<display::Bitmap>(stripes(150, render::RasterCache::kMaxSide + 900)),
                        scrolled);
}

// Vector art taller than any raster (the map's sea on a screen of 8K), in
// bands and slanted lines that show any seam or shift, 1.1 times its own
// size, alone or inside a cached view, in the same window as the picture
// above, with a pulsing cached art over it.
void paintTallDrawing(display::Graphics& g, std::uint32_t tint) {
    g.clear();
    const double height = render::RasterCache::kMaxSide + 900;
    for (int band = 0; band * 23 < height; ++band) {
        g.beginFill(std::uint32_t((band * 37) % 256) << 16 | std::uint32_t((band * 11) % 256) << 8 | tint);
        g.drawRect(0, band * 23, 150, 23);
        g.endFill();
    }
    g.lineStyle(1.5, 0xF0F0F0);
    for (double y = 0; y < height; y += 61) {
        g.moveTo(0, y);
        g.lineTo(150, y + 40);
    }
    g.lineStyle(0, 0, 0);
    g.beginFill(0x20E020);
    for (double y = 30; y < height; y += 137) g.drawCircle(75, y, 17.5);
    g.endFill();
}

struct TallDrawing {
    std::shared_ptr<Sprite> window;
    std::shared_ptr<Sprite> pulse;
    std::shared_ptr<Shape> drawing;
    std::shared_ptr<Sprite> holder;
};

TallDrawing tallDrawing(Stage& stage, double scrolled, bool cached) {
    auto drawing = std::make_shared<Shape>();
    paintTallDrawing(drawing->graphics(), 0x40);
    auto holder = std::make_shared<Sprite>();
    holder->addChild(drawing);
    holder->setCacheAsBitmap(cached);
    const TallPicture tall = inTallWindow(stage, holder, scrolled);
    return {tall.window, tall.pulse, drawing, holder};
}

// Pulses; scrolls across the tiles' edges; then, where it shows now, the
// art drawn anew, something added inside its view, its scale changed and
// changed back: each must reach the tiles kept.
std::vector<std::function<void()>> tallDrawingSteps(const TallDrawing& tall) {
    auto steps = scrolledAcrossTiles(TallPicture{tall.window, tall.pulse});
    steps.push_back([tall] { paintTallDrawing(tall.drawing->graphics(), 0xC0); });
    steps.push_back([tall] { tall.holder->addChild(rect(10, 2750, 60, 40, 0x102030)); });
    steps.push_back([tall] {
        tall.holder->setScaleX(1.15);
        tall.holder->setScaleY(1.15);
    });
    steps.push_back([tall] {
        tall.holder->setScaleX(1.1);
        tall.holder->setScaleY(1.1);
    });
    for (auto& step : pulses(tall.pulse)) steps.push_back(step);
    return steps;
}

const std::vector<Found> FOUND{
    {"a folded blend tinted anew",
     [](Stage& stage) {
         backdrop(stage);
         auto group = std::make_shared<Sprite>();
         group->addChild(rect(40, 40, 80, 60, 0xE0E0E0));
         auto blend = rect(60, 50, 50, 40, 0x80C0FF);
         blend->setBlendMode(BlendMode::MULTIPLY);
         group->addChild(blend);
         group->setAlpha(0.5);
         group->setColorTransform(geom::ColorTransform::tint(0xFF0000, 0.7));
         stage.addChild(group);
         auto tint = [group](std::uint32_t colour, double amount) {
             return [group, colour, amount] { group->setColorTransform(geom::ColorTransform::tint(colour, amount)); };
         };
         return std::vector<std::function<void()>>{tint(0x00FF00, 0.7), tint(0xFF0000, 0.7),
                                                   [group] { group->setColorTransform(geom::ColorTransform{}); },
                                                   tint(0x00FF00, 0.7)};
     }},
    {"a still clip after the stage grows and shrinks",
     [](Stage& stage) {
         backdrop(stage);
         auto window = std::make_shared<Sprite>();
         window->addChild(rect(0, 0, 90, 70, 0xC04020));
         window->addChild(disc(40, 30, 15, 0x20C040));
         window->setScrollRect(geom::Rectangle{0, 0, 80, 60});
         window->setX(30);
         window->setY(40);
         stage.addChild(window);
         auto dot = rect(200, 150, 10, 10, 0x000000);
         stage.addChild(dot);
         return std::vector<std::function<void()>>{[&stage] { stage.resize(360, 270); }, [dot] { dot->setX(220); },
                                                   [&stage] { stage.resize(300, 230); }, [dot] { dot->setX(240); }};
     }},
    {"an image whose pixels change in place",
     [](Stage& stage) {
         backdrop(stage);
         auto data = std::make_shared<display::BitmapData>(40, 40, 0xFFC02020);
         auto holder = std::make_shared<Sprite>();
         holder->addChild(std::make_shared<display::Bitmap>(data));
         holder->setX(50);
         holder->setY(60);
         stage.addChild(holder);
         auto dot = rect(200, 150, 10, 10, 0x000000);
         stage.addChild(dot);
         auto paint = [data](std::uint32_t argb) {
             return [data, argb] {
                 cairo_t* cr = cairo_create(data->surface());
                 cairo_set_source_rgb(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                      (argb & 0xFF) / 255.0);
                 cairo_rectangle(cr, 5, 5, 30, 20);
                 cairo_fill(cr);
                 cairo_destroy(cr);
                 data->markChanged();
             };
         };
         return std::vector<std::function<void()>>{paint(0x20C020), [dot] { dot->setX(220); }, paint(0x2020C0),
                                                   [data] { data->setPixel32(1, 1, 0xFF000000); }};
     }},
    {"a still drawing that a mover passed over, moved itself",
     [](Stage& stage) {
         backdrop(stage);
         auto still = rect(120, 90, 50, 40, 0xD08020);
         stage.addChild(still);
         auto mover = disc(0, 0, 12, 0x2040D0);
         stage.addChild(mover);
         std::vector<std::function<void()>> steps;
         // Long enough for what lies beneath the mover to be kept, passing
         // over the still drawing.
         for (int i = 0; i < 24; ++i)
             steps.push_back([mover, i] {
                 mover->setX(100 + 4 * i);
                 mover->setY(100 + (i % 3) * 9);
             });
         steps.push_back([still] { still->setX(40); });
         for (int i = 0; i < 4; ++i) steps.push_back([mover, i] { mover->setY(200 + i); });
         return steps;
     },
     false},
    {"plain fills with edges between pixels, faded, under and over a mover, redrawn in part",
     [](Stage& stage) {
         backdrop(stage);
         auto under = rect(0, 0, 90.5, 40.25, 0xC02060, 0.6);
         under->setX(60.75);
         under->setY(50.5);
         stage.addChild(under);
         auto mover = disc(0, 0, 12, 0x2040D0);
         stage.addChild(mover);
         auto veil = rect(0, 0, 320, 240, 0x000000, 0.5);
         veil->setScaleX(0.5);
         veil->setScaleY(0.5);
         veil->setX(100.3);
         veil->setY(80.6);
         stage.addChild(veil);
         std::vector<std::function<void()>> steps;
         for (int i = 0; i < 12; ++i)
             steps.push_back([mover, i] {
                 mover->setX(50 + 9.5 * i);
                 mover->setY(60 + (i % 4) * 11.25);
             });
         steps.push_back([veil] { veil->setAlpha(0.4); });
         steps.push_back([under] { under->setX(70.125); });
         steps.push_back([under] {
             under->graphics().clear();
             under->graphics().beginFill(0x20C060, 0.6);
             under->graphics().drawRect(0, 0, 90.5, 40.25);
             under->graphics().endFill();
         });
         return steps;
     },
     false},
    {"a turned image inside a clip whose edges fall between pixels, redrawn in part",
     [](Stage& stage) {
         backdrop(stage);
         auto window = std::make_shared<Sprite>();
         window->setScrollRect(geom::Rectangle{0, 0, 200.5, 150.5});
         window->setX(40.25);
         window->setY(30.75);
         stage.addChild(window);
         auto turned = std::make_shared<Sprite>();
         turned->addChild(rect(-30, -20, 60, 40, 0xE0A030));
         turned->addChild(disc(0, 0, 15, 0x3050C0));
         turned->setX(100);
         turned->setY(75);
         turned->setRotation(17);
         window->addChild(turned);
         auto mover = rect(0, 0, 6, 6, 0x000000);
         window->addChild(mover);
         std::vector<std::function<void()>> steps;
         for (int i = 0; i < 6; ++i)
             steps.push_back([mover, i] {
                 mover->setX(80 + 5 * i);
                 mover->setY(70);
             });
         return steps;
     },
     false},
    // The card shown when a game is lost: a cached card, drawn from its
    // children as a group (a blended close icon) while the art inside pulses,
    // so only the art's part of the group is drawn again each frame.
    {"a pulsing cached art inside a card drawn as a group, redrawn in part",
     [](Stage& stage) {
         backdrop(stage);
         auto card = lostCard(0.25);
         auto pulse = pulsingArt(80, 100, true);
         card->addChild(pulse);
         card->setX(45);
         card->setY(35);
         stage.addChild(card);
         return pulses(pulse);
     },
     false},
    // Such a card inside a clip and a faded group: what is drawn of it again
    // is clipped as it is drawn whole.
    {"a pulsing cached art inside a card drawn as a group inside a clip, redrawn in part",
     [](Stage& stage) {
         backdrop(stage);
         auto window = std::make_shared<Sprite>();
         window->setScrollRect(geom::Rectangle{0, 0, 250, 180});
         window->setX(20);
         window->setY(18);
         window->addChild(rect(0, 0, 300, 200, 0x406080));
         auto faded = std::make_shared<Sprite>();
         faded->addChild(rect(5, 5, 20, 20, 0x202020));
         auto card = lostCard();
         auto pulse = pulsingArt(80, 100, false);
         card->addChild(pulse);
         card->setX(24.75);
         card->setY(16.25);
         faded->addChild(card);
         faded->setAlpha(0.9);
         window->addChild(faded);
         stage.addChild(window);
         return pulses(pulse);
     },
     false},
    // Such a card against the edge of a clip that falls between pixels,
    // inside a clip that does not: the art drawn again at that edge is
    // clipped as it is drawn whole.
    {"a pulsing cached art inside a card drawn as a group at a clip's soft edge, redrawn in part",
     [](Stage& stage) {
         backdrop(stage);
         auto outer = std::make_shared<Sprite>();
         outer->setScrollRect(geom::Rectangle{0, 0, 250, 180});
         outer->setX(20.5);
         outer->setY(18);
         auto inner = std::make_shared<Sprite>();
         inner->setScrollRect(geom::Rectangle{0, 0, 220, 170});
         inner->setX(-0.5);
         outer->addChild(inner);
         auto card = lostCard();
         auto pulse = pulsingArt(20, 110, false);
         card->addChild(pulse);
         inner->addChild(card);
         stage.addChild(outer);
         return pulses(pulse);
     },
     false},
    // The lobby's gauge on such a card: a glow stretched by a hair and a
    // segment growing upward from the fill, both pulsing. The game draws
    // them as plain rectangles, which are filled rather than rasterised.
    {"a pulsing gauge inside a card drawn as a group, redrawn in part",
     [](Stage& stage) {
         backdrop(stage);
         auto card = lostCard(0.25);
         auto gauge = std::make_shared<Sprite>();
         gauge->addChild(rect(-6, -40, 12, 50, 0x3D5F2C));
         gauge->addChild(rect(-6, 10, 12, 30, 0x5ED324));
         auto segment = rect(-6, 0, 12, 20, 0x5ED324, 0.4);
         segment->setY(11);
         gauge->addChild(segment);
         auto glow = rect(-6, 10, 12, 30, 0x9BE654);
         gauge->addChild(glow);
         gauge->setX(150.5);
         gauge->setY(95.25);
         card->addChild(gauge);
         card->setX(45);
         card->setY(35);
         stage.addChild(card);
         std::vector<std::function<void()>> steps;
         for (int i = 1; i <= 12; ++i)
             steps.push_back([segment, glow, i] {
                 segment->setScaleY(-std::fabs(std::sin(i * 0.3)));
                 glow->setAlpha(0.2 + 0.6 * std::fabs(std::sin(i * 0.5)));
                 glow->setScaleX(1 + 0.001 * std::fabs(std::sin(i * 0.7)));
             });
         return steps;
     },
     false},
    // The map of islands: its picture is drawn a part at a time, and a new
    // level's icon pulses over it; the map scrolls from island to island.
    {"a pulsing cached art over a picture taller than a raster, in a clip with edges between pixels, scrolled",
     [](Stage& stage) {
         const TallPicture tall = tallPicture(stage);
         auto steps = scrolledAcrossTiles(tall);
         for (auto& step : pulses(tall.pulse)) steps.push_back(step);
         return steps;
     }},
    {"a pulsing cached art over vector art taller than a raster, in a clip with edges between pixels, scrolled",
     [](Stage& stage) { return tallDrawingSteps(tallDrawing(stage, 0, false)); }},
    {"a pulsing cached art over a cached view taller than a raster, in a clip with edges between pixels, scrolled",
     [](Stage& stage) { return tallDrawingSteps(tallDrawing(stage, 0, true)); }},
    {"a pulsing cached art over vector art taller than a raster, redrawn in part",
     [](Stage& stage) { return tallDrawingSteps(tallDrawing(stage, 1000, false)); }, false},
    {"a pulsing cached art over a cached view taller than a raster, redrawn in part",
     [](Stage& stage) { return tallDrawingSteps(tallDrawing(stage, 1000, true)); }, false},
    {"a pulsing cached art over a picture taller than a raster, redrawn in part",
     [](Stage& stage) { return pulses(tallPicture(stage, 1000).pulse); }, false},
};

class FoundTest : public ::testing::TestWithParam<Found> {};

TEST_P(FoundTest, EachStepIsWhatAFreshRendererDraws) {
    auto stage = std::make_shared<Stage>(320, 240);
    render::Renderer renderer;
    auto steps = GetParam().build(*stage);
    renderer.render(*stage);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        renderer.render(*stage);
        ASSERT_TRUE(gfxtest::sameAsDrawnAfresh(renderer, *stage)) << "step " << i;
        if (!GetParam().whole) continue;
        renderer.render(*stage, true);
        ASSERT_TRUE(gfxtest::sameAsDrawnAfresh(renderer, *stage)) << "step " << i << ", drawn whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FoundTest, ::testing::ValuesIn(FOUND), [](const ::testing::TestParamInfo<Found>& info) {
    std::string name;
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// Once a new size has settled, the frame is what a brand-new renderer draws
// of a stage built at that size: every raster drawn at the new scale, none
// stretched from the old one, however the art is cached.
struct Resized {
    std::string name;
    // Builds the scene into the root, which is scaled with the stage.
    std::function<void(Sprite&)> build;
    // The widths the stage passes through (4:3); at each one marked, the
    // frames go on until nothing is left to draw again, and the frame is
    // compared.
    std::vector<std::pair<int, bool>> widths;
};

void PrintTo(const Resized& resized, std::ostream* os) {
    *os << resized.name;
}

std::shared_ptr<Sprite> cachedView(double x, double y) {
    auto view = std::make_shared<Sprite>();
    view->addChild(rect(0, 0, 70, 50, 0xE0C080));
    view->addChild(disc(35, 25, 18, 0x3060C0));
    view->addChild(disc(12, 40, 7, 0xC03030));
    view->setX(x);
    view->setY(y);
    view->setCacheAsBitmap(true);
    return view;
}

const std::vector<Resized> RESIZED{
    {"plain art, grown a little",
     [](Sprite& root) {
         root.addChild(disc(60, 60, 25, 0x3060C0));
         root.addChild(disc(150, 100, 12, 0xC03030));
     },
     {{384, true}}},
    {"a cached view, grown a little",
     [](Sprite& root) {
         root.addChild(disc(200, 160, 25, 0x30C060));
         root.addChild(cachedView(40, 50));
     },
     {{384, true}}},
    {"a cached view, shrunk a little", [](Sprite& root) { root.addChild(cachedView(40, 50)); }, {{272, true}}},
    {"a cached view, grown a lot and back",
     [](Sprite& root) { root.addChild(cachedView(40, 50)); },
     {{480, true}, {320, true}}},
    {"a cached view inside a cached view, grown a little",
     [](Sprite& root) {
         auto outer = std::make_shared<Sprite>();
         outer->addChild(rect(0, 0, 160, 120, 0x406080));
         outer->addChild(cachedView(20, 30));
         outer->setX(30);
         outer->setY(20);
         outer->setCacheAsBitmap(true);
         root.addChild(outer);
     },
     {{384, true}}},
    {"a cached view, dragged larger frame by frame",
     [](Sprite& root) { root.addChild(cachedView(40, 50)); },
     {{336, false}, {352, false}, {368, false}, {384, true}}},
};

class ResizeTest : public ::testing::TestWithParam<Resized> {};

TEST_P(ResizeTest, ASettledSizeIsDrawnAsAFreshStartAtThatSize) {
    auto stage = std::make_shared<Stage>(320, 240);
    auto root = std::make_shared<Sprite>();
    GetParam().build(*root);
    stage->addChild(root);
    render::Renderer renderer;
    renderer.render(*stage);
    for (const auto& [width, settle] : GetParam().widths) {
        stage->resize(width, width * 3 / 4);
        root->setScaleX(width / 320.0);
        root->setScaleY(width / 320.0);
        renderer.render(*stage);
        if (!settle) continue;
        for (int i = 0; i < 8 && renderer.render(*stage); ++i) {
        }
        auto freshStage = std::make_shared<Stage>(width, width * 3 / 4);
        auto freshRoot = std::make_shared<Sprite>();
        GetParam().build(*freshRoot);
        freshRoot->setScaleX(width / 320.0);
        freshRoot->setScaleY(width / 320.0);
        freshStage->addChild(freshRoot);
        render::Renderer fresh;
        fresh.render(*freshStage);
        ASSERT_TRUE(gfxtest::samePixels(renderer.frame(), fresh.frame())) << "at width " << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizeTest, ::testing::ValuesIn(RESIZED),
                         [](const ::testing::TestParamInfo<Resized>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(PartialRedraw, AStillFrameIsNotDrawnAgainAndAMoveRedrawsOnlyAroundIt) {
    auto stage = std::make_shared<Stage>(320, 240);
    render::Renderer renderer;
    backdrop(*stage);
    auto dot = rect(100, 100, 10, 10, 0xFF0000);
    stage->addChild(dot);
    ASSERT_TRUE(renderer.render(*stage));
    ASSERT_EQ(renderer.redrawn().size(), 1u);
    EXPECT_EQ(renderer.redrawn()[0].width, 320);
    dot->setX(5);
    ASSERT_TRUE(renderer.render(*stage));
    ASSERT_EQ(renderer.redrawn().size(), 1u);  // the old and the new place overlap
    const auto& r = renderer.redrawn()[0];
    EXPECT_LE(r.x, 100);
    EXPECT_GE(r.x + r.width, 115);
    EXPECT_LT(r.width * r.height, 30 * 30);
    // Moving something without changing a pixel draws nothing.
    dot->setVisible(false);
    renderer.render(*stage);
    dot->setX(50);
    EXPECT_FALSE(renderer.render(*stage));
}

// The oracle only looks: a change it saw is still drawn by the next render.
TEST(PartialRedraw, DrawingAfreshLeavesTheChangeToTheNextRender) {
    auto stage = std::make_shared<Stage>(320, 240);
    render::Renderer renderer;
    backdrop(*stage);
    auto dot = rect(100, 100, 10, 10, 0xFF0000);
    stage->addChild(dot);
    ASSERT_TRUE(renderer.render(*stage));
    dot->setX(60);
    ASSERT_TRUE(stage->isDirty());
    cairo_surface_destroy(renderer.drawnAfresh(*stage));
    EXPECT_TRUE(stage->isDirty());
    EXPECT_TRUE(renderer.render(*stage));
    EXPECT_TRUE(gfxtest::sameAsDrawnAfresh(renderer, *stage));
}

// A pulse over a large picture in a clip whose edges fall between pixels
// (the map of islands in a window of any size) draws again only around the
// pulse, not the picture nor the clip.
TEST(PartialRedraw, APulseOverAPictureTallerThanARasterInAClipRedrawsOnlyAroundIt) {
    // The picture, vector art, and vector art inside a cached view.
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        auto stage = std::make_shared<Stage>(320, 240);
        render::Renderer renderer;
        const auto pulse = kind == 0 ? tallPicture(*stage, 1000).pulse : tallDrawing(*stage, 1000, kind == 2).pulse;
        renderer.render(*stage);
        const auto art = pulse->getRect(stage.get());
        for (auto& step : pulses(pulse)) {
            step();
            ASSERT_TRUE(renderer.render(*stage));
            long area = 0;
            for (const auto& r : renderer.redrawn()) area += long(r.width * r.height);
            // The art at its largest, and a margin.
            EXPECT_LT(area, long((art.width * 1.1 + 8) * (art.height * 1.1 + 8)));
        }
    }
}

// Tiles are kept only while the art is too large for one raster: shrunk so
// that it fits, it is kept whole, and its tiles go; grown again, it is
// tiled anew and looks as before.
TEST(PartialRedraw, APicturesTilesGoOnceItFitsOneRaster) {
    auto stage = std::make_shared<Stage>(120, 300);
    auto picture = std::make_shared<display::Bitmap>(stripes(90, render::RasterCache::kMaxSide + 600));
    stage->addChild(picture);
    render::Renderer renderer;
    auto tiles = [&] {
        return static_cast<render::ObjectCache*>(picture->renderCache().get())->contentTiles.drawn.size();
    };
    ASSERT_TRUE(renderer.render(*stage));
    EXPECT_GT(tiles(), 0u);
    gfxtest::Surface tiled(cairo_surface_reference(renderer.frame()), &cairo_surface_destroy);
    picture->setScaleY(0.5);
    ASSERT_TRUE(renderer.render(*stage));
    EXPECT_EQ(tiles(), 0u) << "the tiles outlived the art's need for them";
    picture->setScaleY(1);
    ASSERT_TRUE(renderer.render(*stage));
    EXPECT_GT(tiles(), 0u);
    EXPECT_TRUE(gfxtest::sameSurfaces(renderer.frame(), tiled.get()));
}

// Drawn a tile at a time, the picture is what painting it straight into the
// frame gives: no seam, no shift, no row twice.
TEST(PartialRedraw, APictureTallerThanARasterIsDrawnAsAWhole) {
    for (double scale : {1.0, 1.1, 0.93}) {
        auto data = stripes(90, render::RasterCache::kMaxSide + 600);
        for (double top : {0.0, -1000.0, -3900.0}) {
            auto stage = std::make_shared<Stage>(120, 300);
            auto picture = std::make_shared<display::Bitmap>(data);
            picture->setScaleX(scale);
            picture->setScaleY(scale);
            // Whole pixels: drawn a tile at a time, the picture lands on them.
            picture->setX(5);
            picture->setY(std::round(top * scale));
            stage->addChild(picture);
            render::Renderer renderer;
            renderer.render(*stage);
            auto expected = gfxtest::makeSurface(120, 300);
            auto cr = gfxtest::makeContext(expected.get());
            cairo_set_source_rgb(cr.get(), 1, 1, 1);
            cairo_paint(cr.get());
            cairo_translate(cr.get(), picture->x(), picture->y());
            cairo_scale(cr.get(), scale, scale);
            cairo_set_source_surface(cr.get(), data->surface(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_BILINEAR);
            cairo_paint(cr.get());
            cairo_surface_flush(expected.get());
            cairo_surface_t* frame = renderer.frame();
            cairo_surface_flush(frame);
            int most = 0;
            int mx = -1;
            int my = -1;
            for (int y = 0; y < 300; ++y) {
                for (int x = 0; x < 120; ++x) {
                    const std::uint32_t a = gfxtest::pixel(frame, x, y);
                    const std::uint32_t b = gfxtest::pixel(expected.get(), x, y);
                    for (int shift : {16, 8, 0}) {
                        const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
                        if (d > most) {
                            most = d;
                            mx = x;
                            my = y;
                        }
                    }
                }
            }
            // Filtering may round a few shades apart; a seam, or a row
            // shifted by any part of a pixel, is far more.
            EXPECT_LE(most, 4) << "scale " << scale << ", top " << top << ": at " << mx << ", " << my;
        }
    }
}

TEST(PartialRedraw, SwitchedOffEveryFrameIsDrawnWhole) {
    auto stage = std::make_shared<Stage>(120, 90);
    render::Renderer renderer;
    renderer.setPartialRedraw(false);
    auto dot = rect(10, 10, 10, 10, 0xFF0000);
    stage->addChild(dot);
    renderer.render(*stage);
    dot->setX(30);
    ASSERT_TRUE(renderer.render(*stage));
    ASSERT_EQ(renderer.redrawn().size(), 1u);
    EXPECT_EQ(renderer.redrawn()[0].width * renderer.redrawn()[0].height, 120 * 90);
}

}  // namespace
