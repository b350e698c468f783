#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "gui/GameTestSupport.hpp"
#include "platform/app/HeadlessDriver.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/ListenerHandle.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/text/PangoTextEngine.hpp"
#include "velmora/gui/Resources.hpp"

namespace game_test {

// A fresh run's window-less 1200 x 900 stage with a stand-in scene at the
// design area's origin, as the scene manager places scenes, and a stage click
// listener in the scene manager's place that counts the clicks a scene would
// be handed. Positions given to its helpers are design-area coordinates.
class WidgetStage {
public:
    WidgetStage() : driver(*run.driver) {
        // The text engine may have been made before the catalogue's font was
        // first asked for: make sure it sets text in the game font.
        const auto font = velmora::gui::Resources::getFont();
        const auto& known = driver.textEngine()->families();
        if (!font->file.empty() && std::find(known.begin(), known.end(), font->fontName) == known.end())
            driver.textEngine()->addFontFile(font->file.string());
        scene = std::make_shared<platform::display::Sprite>();
        scene->setX(600);
        scene->setY(450);
        driver.stage().addChild(scene);
        stageClick = driver.stage().listen(platform::events::MouseEvent::CLICK,
                                           [this](platform::events::Event&) { ++sceneClicks; });
    }

    void click(double x, double y) { driver.click(x + 600, y + 450); }
    void press(double x, double y) { driver.mouseDown(x + 600, y + 450); }
    void move(double x, double y) { driver.mouseMove(x + 600, y + 450); }
    void release(double x, double y) { driver.mouseUp(x + 600, y + 450); }
    void seconds(double s) { run.seconds(s); }

    // 0xRRGGBB of a rendered pixel at a design-area point.
    std::uint32_t pixel(double x, double y) {
        driver.render();
        cairo_surface_t* frame = driver.frame();
        cairo_surface_flush(frame);
        const int stride = cairo_image_surface_get_stride(frame);
        const unsigned char* data = cairo_image_surface_get_data(frame);
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y + 450) * stride);
        return row[static_cast<int>(x + 600)] & 0xFFFFFF;
    }

    FreshRun run;
    platform::app::HeadlessDriver& driver;
    std::shared_ptr<platform::display::Sprite> scene;
    int sceneClicks = 0;

private:
    platform::events::ListenerHandle stageClick;
};

}  // namespace game_test
