/*
 * Builds a round menu icon that scales up under the pointer and, on a click, plays a pop and then
 * a settle before handing a copy of the click to its callback. Hover, pop and settle are all scale
 * tweens on the button itself. haveClicked holds off hover and further clicks from the click until
 * the settle ends. Whether the parent main menu is the current scene is checked both when the
 * click arrives and again just before the callback runs.
 */
#include "velmora/gui/scenes/_MainMenu/MenuButton.hpp"

#include "platform/tween/Tween.hpp"
#include "velmora/gui/SceneManager.hpp"
#include "velmora/gui/scenes/MainMenu.hpp"
#include "velmora/gui/scenes/MenuParts.hpp"

namespace velmora::gui::scenes::_MainMenu {

using platform::events::Event;
using platform::events::MouseEvent;
using platform::tween::Ease;
using platform::tween::Tween;
using platform::tween::TweenOptions;

namespace {

// Pairs an ease with a completion handler that defaults to doing nothing, so each tween call names
// only what differs.
TweenOptions eased(
    Ease ease, std::function<void()> onComplete = [] {}) {
    TweenOptions options;
    options.ease = ease;
    options.onComplete = std::move(onComplete);
    return options;
}

}  // namespace

MenuButton::MenuButton(const std::string& iconName, double size, std::function<void(MouseEvent*)> callback)
    : callback_(std::move(callback)) {
    icon = MenuParts::icon(iconName, size, size);
    icon->setX(-icon->width() / 2);
    icon->setY(-icon->height() / 2);
    // The icon hears the pointer, not the button: the button's box grows
    // with its scale, the icon's hit area is the art itself.
    icon->addEventListener(MouseEvent::CLICK,
                           [this](Event& event) { eventClick(static_cast<const MouseEvent&>(event)); });
    icon->addEventListener(MouseEvent::MOUSE_OVER, [this](Event&) { eventOver(); });
    icon->addEventListener(MouseEvent::MOUSE_OUT, [this](Event&) { eventOut(); });
    addChild(icon);
}

void MenuButton::eventOver() {
    // While the click animation runs, hover tweens are not started alongside the pop and settle on
    // the same scale.
    if (haveClicked) return;
    Tween::to(shared_from_this(), HOVER_SECONDS, {{"scaleX", HOVER_SCALE}, {"scaleY", HOVER_SCALE}},
              eased(Ease::QuadOut));
}

void MenuButton::eventOut() {
    if (haveClicked) return;
    Tween::to(shared_from_this(), HOVER_SECONDS, {{"scaleX", 1}, {"scaleY", 1}}, eased(Ease::QuadIn));
}

bool MenuButton::onCurrentScene() const {
    // Only a MainMenu parent counts, so a button not yet added, or added elsewhere, never takes a
    // click.
    auto* menu = dynamic_cast<MainMenu*>(parent());
    if (!menu) return false;
    auto* manager = menu->getManager();
    return manager && manager->isShowing(*menu);
}

void MenuButton::eventClick(const MouseEvent& event) {
    if (haveClicked || !onCurrentScene()) return;
    haveClicked = true;
    // The tween handlers hold only a weak reference, so they do not keep a freed button alive and
    // return early once it is gone.
    std::weak_ptr<MenuButton> weak = std::static_pointer_cast<MenuButton>(shared_from_this());
    // The click goes on bubbling now; the callback hears of it after the pop.
    MouseEvent click = event;
    Tween::to(shared_from_this(), POP_SECONDS, {{"scaleX", POP_SCALE}, {"scaleY", POP_SCALE}},
              eased(Ease::QuadOut, [weak, click] {
                  auto self = weak.lock();
                  if (!self) return;
                  Tween::to(self, SETTLE_SECONDS, {{"scaleX", 1}, {"scaleY", 1}},
                            eased(Ease::QuadIn, [weak, click]() mutable {
                                auto button = weak.lock();
                                if (!button) return;
                                // The menu may have been left meanwhile (by
                                // its other icons); the click is then void.
                                if (button->callback_ && button->onCurrentScene()) button->callback_(&click);
                                // Cleared even when the callback was skipped, so the button
                                // answers clicks again when the menu shows once more.
                                button->haveClicked = false;
                            }));
              }));
}

}  // namespace velmora::gui::scenes::_MainMenu
