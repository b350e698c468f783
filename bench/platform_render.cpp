// Frame rendering at 1200 x 900 on a synthetic busy scene: 25 cells of SVG
// art, 40 SVG sprites moving, scaling, rotating and fading, 15 text fields
// and a panel with alpha. Reports the time of an animated frame, of an
// unchanged frame and of one SVG rasterisation.
//
//   quillory_bench_platform_render --benchmark_repetitions=15 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TextLayoutEngine.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SvgPicture.hpp"
#include "platform/svg/SvgDocument.hpp"
#include "platform/text/PangoTextEngine.hpp"

using namespace platform;

namespace {

// Art of about the game's weight: a body, limbs and details, 20 paths.
std::string monsterSvg(int variant) {
    // The root gives each picture a 140 x 140 viewport; the rasterisation benchmark draws it one
    // pixel in from the corner of a 142 x 142 surface, leaving a pixel on every side.
    std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="140" height="140" viewBox="0 0 140 140">)";
    // Five fills, chosen by (i + variant) % 5, so each variant starts the cycle one fill later:
    // variant 1 gives its first path the second fill.
    const char* colours[] = {"#f7f12c", "#2ca7f7", "#f72c6b", "#6bf72c", "#a02cf7"};
    s += "<g>";
    for (int i = 0; i < 20; ++i) {
        // The 20 centres step 0.31 radians round a ring of radius 40 about (70, 70), and the
        // variant turns the whole ring by one radian; i = 0 in variant 0 gives the centre (110,
        // 70).
        double a = i * 0.31 + variant;
        double cx = 70 + 40 * std::cos(a);
        double cy = 70 + 40 * std::sin(a);
        // Radii cycle 10, 14, 18, 22, 26 as i goes on.
        double r = 10 + (i % 5) * 4;
        // Each path is a closed blob: a cubic curve over the top from (cx - r, cy) to (cx + r,
        // cy), then a smooth curve back to the start under it, through the control point (cx - r,
        // cy + 1.4r). The ids p0 to p19 are unique within one document.
        s += "<path id=\"p" + std::to_string(i) + "\" fill=\"" + colours[(i + variant) % 5] +
             "\" stroke=\"#202020\" stroke-width=\"2\" d=\"M" + std::to_string(cx - r) + " " + std::to_string(cy) +
             " C" + std::to_string(cx - r) + " " + std::to_string(cy - r) + " " + std::to_string(cx + r) + " " +
             std::to_string(cy - r) + " " + std::to_string(cx + r) + " " + std::to_string(cy) + " S" +
             std::to_string(cx - r) + " " + std::to_string(cy + r * 1.4) + " " + std::to_string(cx - r) + " " +
             std::to_string(cy) + "Z\"/>";
    }
    s += "</g></svg>";
    return s;
}

// The busy stage shared by the animated and unchanged frame benchmarks, each of which builds one
// outside its timed loop.
struct Scene {
    // Members are initialised in declaration order, so the text engine exists before the
    // constructor body hands it to the layout engine and the renderer.
    std::shared_ptr<text::PangoTextEngine> text = std::make_shared<text::PangoTextEngine>();
    std::shared_ptr<display::Stage> stage = std::make_shared<display::Stage>(1200, 900);
    std::unique_ptr<render::Renderer> renderer;
    std::vector<std::shared_ptr<display::Sprite>> movers;
    // Animation time in seconds, advanced by a thirtieth on each animate() call.
    double t = 0;

    Scene() {
        text->addFontFile("/usr/share/fonts/truetype/lato/Lato-Regular.ttf");
        // The engine is installed for every text field; the destructor installs nullptr again, so
        // a later Scene does not inherit this one.
        display::TextLayoutEngine::install(text);
        renderer = std::make_unique<render::Renderer>(text);
        std::vector<std::shared_ptr<svg::SvgDocument>> art;
        // Five documents are parsed once and shared: the cells take i % 5, and the movers take (i
        // * 3) % 5, which runs 0, 3, 1, 4, 2.
        for (int i = 0; i < 5; ++i) art.push_back(svg::SvgDocument::parse(monsterSvg(i)));

        // The backdrop is the stage's first child, beneath everything added after it.
        auto backdrop = std::make_shared<display::Sprite>();
        backdrop->graphics().beginFill(0x3A6B35);
        backdrop->graphics().drawRect(0, 0, 1200, 900);
        stage->addChild(backdrop);
        // A 5 x 5 grid at a 150-pixel pitch, column i % 5 and row i / 5; i = 7 lands at (500,
        // 210). These cells never move after this.
        for (int i = 0; i < 25; ++i) {
            auto cell = std::make_shared<display::Sprite>();
            cell->graphics().drawSvg(art[i % 5]);
            cell->setX(200 + (i % 5) * 150);
            cell->setY(60 + (i / 5) * 150);
            cell->setCacheAsBitmap(true);
            stage->addChild(cell);
        }
        // Movers start at the origin at half scale until animate() places them.
        for (int i = 0; i < 40; ++i) {
            auto s = std::make_shared<display::Sprite>();
            s->graphics().drawSvg(art[(i * 3) % 5]);
            s->setScaleX(0.5);
            s->setScaleY(0.5);
            stage->addChild(s);
            movers.push_back(s);
        }
        // A 300 x 500 rounded panel at (880, 200); its alpha of 0.8 blends it over what lies
        // beneath.
        auto panel = std::make_shared<display::Sprite>();
        panel->graphics().beginFill(0xEDEDED);
        panel->graphics().drawRoundRect(0, 0, 300, 500, 10);
        panel->setX(880);
        panel->setY(200);
        panel->setAlpha(0.8);
        stage->addChild(panel);
        // Three columns 390 pixels apart, rows rising 40 pixels from y = 800; i % 3 == 0 is
        // exactly the left column, so that column is set at 48 and the rest at 16.
        for (int i = 0; i < 15; ++i) {
            auto field = std::make_shared<display::TextField>();
            display::TextFormat f;
            f.font = "Lato";
            f.size = i % 3 == 0 ? 48 : 16;
            f.color = 0x000000;
            field->setDefaultTextFormat(f);
            field->setAutoSize(display::TextFieldAutoSize::LEFT);
            field->setHtmlText("<b>Ward " + std::to_string(i) + "</b>: 3 patients waiting");
            field->setX(20 + (i % 3) * 390);
            field->setY(800 - (i / 3) * 40);
            stage->addChild(field);
        }
        // One render before any timing, so that neither frame benchmark counts the first drawing
        // of the whole stage.
        renderer->render(*stage, true);
    }

    ~Scene() { display::TextLayoutEngine::install(nullptr); }

    // What a frame of tweens does: every mover moves, breathes, turns and fades.
    void animate() {
        t += 1.0 / 30;
        for (std::size_t i = 0; i < movers.size(); ++i) {
            auto& s = movers[i];
            // A phase offset of 0.37 per mover keeps them out of step with each other.
            double p = t + double(i) * 0.37;
            // x spans 600 ± 520 and y spans 450 ± 380, inside the 1200 x 900 stage.
            s->setX(600 + 520 * std::sin(p * 0.7 + double(i)));
            s->setY(450 + 380 * std::cos(p * 0.5 + double(i) * 1.3));
            // The scale breathes between 0.45 and 0.55, rotation wraps into [0, 360) degrees, and
            // alpha runs from 0.2 to 1.
            double scale = 0.5 + 0.05 * std::sin(p * 3);
            s->setScaleX(scale);
            s->setScaleY(scale);
            s->setRotation(std::fmod(p * 40, 360));
            s->setAlpha(0.6 + 0.4 * std::sin(p));
        }
    }
};

// Each iteration changes every mover and then renders; building the Scene, parsing included, stays
// outside the timed loop.
void BM_AnimatedFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.animate();
        benchmark::DoNotOptimize(scene.renderer->render(*scene.stage));
    }
}
BENCHMARK(BM_AnimatedFrame)->Unit(benchmark::kMillisecond);

// Two renders before the loop, so that each timed render finds nothing changed since the one
// before.
void BM_UnchangedFrame(benchmark::State& state) {
    Scene scene;
    scene.renderer->render(*scene.stage);
    scene.renderer->render(*scene.stage);
    for (auto _ : state) benchmark::DoNotOptimize(scene.renderer->render(*scene.stage));
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

// The stress case: 100 cached SVG sprites tweening scale and position.
void BM_StressSprites(benchmark::State& state) {
    // The two Args lists give 1200 x 900 and 1920 x 1080.
    int width = int(state.range(0));
    int height = int(state.range(1));
    auto stage = std::make_shared<display::Stage>(width, height);
    // A default renderer with no text engine; this stage holds no text fields.
    render::Renderer renderer;
    std::vector<std::shared_ptr<svg::SvgDocument>> art;
    for (int i = 0; i < 5; ++i) art.push_back(svg::SvgDocument::parse(monsterSvg(i)));
    std::vector<std::shared_ptr<display::Sprite>> sprites;
    for (int i = 0; i < 100; ++i) {
        auto s = std::make_shared<display::Sprite>();
        s->graphics().drawSvg(art[i % 5]);
        s->setCacheAsBitmap(true);
        stage->addChild(s);
        sprites.push_back(s);
    }
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 30;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            // Positions stay within the centre ± 45 % of each dimension, and the scale runs from
            // 0.8 to 1.0.
            double p = t + double(i) * 0.21;
            sprites[i]->setX(double(width) / 2 + double(width) * 0.45 * std::sin(p * 0.6 + double(i)));
            sprites[i]->setY(double(height) / 2 + double(height) * 0.45 * std::cos(p * 0.4 + double(i)));
            double scale = 0.9 + 0.1 * std::sin(p * 2);
            sprites[i]->setScaleX(scale);
            sprites[i]->setScaleY(scale);
        }
        benchmark::DoNotOptimize(renderer.render(*stage));
    }
}
BENCHMARK(BM_StressSprites)->Args({1200, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_SvgRasterisation(benchmark::State& state) {
    render::SvgPicture picture(monsterSvg(0), "monster");
    // The 140-pixel picture plus a pixel on each side, matching the translate below.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 142, 142);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        // CLEAR wipes the previous iteration's pixels so each drawing starts from transparent;
        // OVER then restores normal compositing.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_translate(cr, 1, 1);
        picture.draw(cr);
        // The context is created and destroyed inside the loop, so its cost is counted too.
        cairo_destroy(cr);
        // Completes the drawing on the surface before the iteration ends.
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_SvgRasterisation)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which reads benchmark flags such as the repetitions in the usage line.
BENCHMARK_MAIN();
