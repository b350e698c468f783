#include "velmora/gui/Menu.hpp"

#include "platform/events/MouseEvent.hpp"
#include "platform/tween/Tween.hpp"

namespace velmora::gui {

using platform::events::Event;
using platform::events::MouseEvent;
using platform::tween::Tween;
using platform::tween::TweenOptions;

namespace {
constexpr double FADE_SECONDS = 0.2;
constexpr double SPACING = 10;
// The design area, centred on the menu's origin.
constexpr double AREA_WIDTH = 1200;
constexpr double AREA_HEIGHT = 900;
constexpr double BACKDROP_ALPHA = 0.7;
// The scale tween ends a hair above 1 so that it always has something to do.
constexpr double SCALE_END = 1.0001;
}  // namespace

Menu::Menu() {
    setVisible(false);
    addEventListener(MouseEvent::CLICK, [this](Event&) { hide(); });
}

void Menu::updateGui() {
    graphics().clear();
    graphics().beginFill(0x000000, BACKDROP_ALPHA);
    graphics().drawRect(-AREA_WIDTH / 2, -AREA_HEIGHT / 2, AREA_WIDTH, AREA_HEIGHT);
    graphics().endFill();

    if (numChildren() == 0) return;
    double total = 0;
    for (const auto& child : children()) total += child->height() + SPACING;
    // Each step is the whole height of the child above plus the spacing, so
    // a column of equal children is centred on the origin.
    double y = -total / 2 + children().front()->height() / 2 + SPACING / 2;
    for (const auto& child : children()) {
        child->setX(0);
        child->setY(y);
        child->setRotation(0);
        y += child->height() + SPACING;
    }
}

void Menu::show(bool show) {
    auto self = shared_from_this();
    TweenOptions fade;
    fade.group = tweenGroup_;
    // Visibility is ours to switch: shown at once, hidden only when a fade
    // out really ends (a fade in that replaces it must leave it shown).
    fade.autoVisible = false;
    if (show) {
        setVisible(true);
        setAlpha(0);
        Tween::to(self, FADE_SECONDS, {{"alpha", 1}}, fade);
    } else {
        setAlpha(1);
        fade.onComplete = [this] { setVisible(false); };
        Tween::to(self, FADE_SECONDS, {{"alpha", 0}}, fade);
    }
    setScaleX(1);
    setScaleY(1);
    TweenOptions grow;
    grow.group = tweenGroup_;
    grow.autoVisible = false;
    Tween::to(self, FADE_SECONDS, {{"scaleX", SCALE_END}, {"scaleY", SCALE_END}}, grow);
    onShowOrHide(show);
}

void Menu::hide() {
    show(false);
}

}  // namespace velmora::gui
