#include "velmora/VelmoraMain.hpp"

#include "platform/display/Stage.hpp"
#include "platform/events/Event.hpp"
#include "velmora/external/Analytics.hpp"
#include "velmora/external/Storage.hpp"

namespace velmora {

using platform::display::Stage;
using platform::display::StageDisplayState;
using platform::events::Event;
using platform::events::KeyboardEvent;
using platform::storage::Value;
using velmora::external::Storage;

namespace {

Value screenSettings(bool fullscreen) {
    Value screen = Value::record();
    screen.set("fullscreen", fullscreen);
    screen.set("rotate", false);
    return screen;
}

void storeScreen(const Value& screen) {
    Storage::getData("options")["screen"] = Storage::objectToString(screen);
    Storage::flushData("options");
}

}  // namespace

VelmoraMain::VelmoraMain(std::shared_ptr<gl::SoundOutput> soundOutput) {
    // The platform's stage is always aligned top-left, never scales by
    // itself and draws at best quality, so there is nothing to set on it.
    Stage* stage = Stage::current();
    background = std::make_shared<platform::display::Sprite>();
    addChild(background);

    soundManager = std::make_shared<gl::SoundManager>(std::move(soundOutput));
    external::Analytics::init(VERSION);

    Value screen = Storage::readField("options", "screen", Storage::defaultScreen());
    if (!screen.isRecord()) screen = Storage::defaultScreen();
    // Every start writes the setting back, so a damaged one is repaired.
    storeScreen(screen);
    if (screen.get("fullscreen").asBool()) toggleFullscreen();
    rotate = false;

    manager = std::make_shared<gui::SceneManager>();
    addChild(manager);
    resize();

    // After the scene manager's own stage listeners: a key reaches the
    // current scene first, then the F test here.
    if (stage) {
        stageListeners_.push_back(stage->listen(Event::RESIZE, [this](Event&) { resize(); }));
        stageListeners_.push_back(stage->listen(KeyboardEvent::KEY_DOWN, [this](Event& event) {
            if (auto* key = dynamic_cast<KeyboardEvent*>(&event)) eventKeyDown(*key);
        }));
    }
}

VelmoraMain::~VelmoraMain() = default;

void VelmoraMain::main(std::shared_ptr<gl::SoundOutput> soundOutput) {
    instance = std::make_shared<VelmoraMain>(std::move(soundOutput));
    if (Stage* stage = Stage::current()) stage->addChild(instance);
}

platform::geom::Point VelmoraMain::convertPoint(const platform::geom::Point& point) {
    const double scale = instance ? instance->sf : 1;
    const double left = instance ? instance->xo : 0;
    const double top = instance ? instance->yo : 0;
    return {(point.x - left) / scale - gui::SceneManager::WIDTH / 2.0,
            (point.y - top) / scale - gui::SceneManager::HEIGHT / 2.0};
}

void VelmoraMain::toggleFullscreen() {
    Stage* stage = Stage::current();
    if (!stage) return;
    const bool fullscreen = stage->displayState() == StageDisplayState::NORMAL;
    stage->setDisplayState(fullscreen ? StageDisplayState::FULL_SCREEN : StageDisplayState::NORMAL);
    storeScreen(screenSettings(fullscreen));
}

void VelmoraMain::resize() {
    Stage* stage = Stage::current();
    if (!stage) return;
    const int width = stage->stageWidth();
    const int height = stage->stageHeight();
    // A minimised window may report no size at all; the last letterbox
    // stands until it comes back.
    if (width <= 0 || height <= 0) return;

    auto& bars = background->graphics();
    bars.clear();
    bars.beginFill(0x000000, 1);
    bars.drawRect(0, 0, width, height);
    bars.endFill();

    xo = 0;
    yo = 0;
    const double w = gui::SceneManager::WIDTH;
    const double h = gui::SceneManager::HEIGHT;
    if (double(height) / double(width) < h / w) {
        sf = height / h;
        xo = (width - w * sf) * 0.5;
    } else {
        sf = width / w;
        yo = (height - h * sf) * 0.5;
    }
    manager->setScaleX(sf);
    manager->setScaleY(sf);
    manager->setX(xo);
    manager->setY(yo);
}

void VelmoraMain::eventKeyDown(KeyboardEvent& event) {
    if (event.keyCode == KeyboardEvent::F) toggleFullscreen();
}

}  // namespace velmora
