#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/app/HeadlessDriver.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/ListenerHandle.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/text/PangoTextEngine.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/VelmoraMain.hpp"
#include "velmora/gui/Resources.hpp"

namespace game_test {

// A window-less 1200 x 900 stage with a stand-in scene at the design area's
// origin, as the scene manager places scenes, and a stage click listener in
// the scene manager's place that counts the clicks a scene would be handed.
// Positions given to its helpers are design-area coordinates.
class WidgetStage {
public:
    WidgetStage() {
        platform::tween::Tween::reset();
        velmora::VelmoraMain::instance.reset();
        // Each driver sets text with a fresh engine: the game font has to be
        // known to this one, whatever an earlier test registered.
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
    ~WidgetStage() { platform::tween::Tween::reset(); }

    void click(double x, double y) { driver.click(x + 600, y + 450); }
    void press(double x, double y) { driver.mouseDown(x + 600, y + 450); }
    void move(double x, double y) { driver.mouseMove(x + 600, y + 450); }
    void release(double x, double y) { driver.mouseUp(x + 600, y + 450); }
    void seconds(double s) { driver.steps(static_cast<int>(s * 30 + 0.5)); }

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

    platform::app::HeadlessDriver driver;
    std::shared_ptr<platform::display::Sprite> scene;
    int sceneClicks = 0;

private:
    platform::events::ListenerHandle stageClick;
};

}  // namespace game_test
