/*
 * Builds the lobby's end-of-game overlay from two art sprites that start hidden. Each refresh
 * reads the end condition through the hospital view, hides both sprites, and resets the overlay's
 * own scale and rotation. If the game is over, it shows one sprite and starts looping tweens on
 * the overlay itself. Because updateGui() calls shared_from_this(), the overlay must already be
 * owned by a shared_ptr, which is why create() makes the object and then refreshes it.
 */
#include "velmora/gui/LobbyOverlay.hpp"

#include "platform/tween/Tween.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/Resources.hpp"

namespace velmora::gui {

using platform::display::Sprite;
using platform::tween::Ease;
using platform::tween::Tween;
using platform::tween::TweenOptions;

namespace {

constexpr double WON_SCALE = 1.2;
constexpr double WON_PULSE = 0.4;
constexpr double WON_SWAY = 5;
constexpr double WON_SWAY_SECONDS = 0.9;
constexpr double LOST_SCALE = 1.1;
constexpr double LOST_PULSE = 0.6;

// The sprite is hidden at first, so nothing shows until updateGui() picks either the won art or
// the lost art.
std::shared_ptr<Sprite> makeArt(const std::shared_ptr<const platform::svg::SvgDocument>& art) {
    auto sprite = GuiRoom::makeArt(art);
    sprite->setVisible(false);
    return sprite;
}

}  // namespace

std::shared_ptr<LobbyOverlay> LobbyOverlay::create(GuiHospital* gparent) {
    auto overlay = std::make_shared<LobbyOverlay>(gparent);
    overlay->updateGui();
    return overlay;
}

LobbyOverlay::LobbyOverlay(GuiHospital* gparent) : gparent(gparent) {
    win = makeArt(Resources::getLobbyGraphicWin());
    addChild(win);
    lose = makeArt(Resources::getLobbyGraphicLose());
    addChild(lose);
}

void LobbyOverlay::updateGui() {
    const gl::EndCondition& end = gparent->getObject()->getEndCondition();
    win->setVisible(false);
    lose->setVisible(false);
    auto self = shared_from_this();
    // Also ends the pulse of an earlier refresh: two never stack.
    Tween::apply(self, {{"scaleX", 1}, {"scaleY", 1}, {"rotation", 0}});
    if (!end.gameOver()) return;

    TweenOptions pulse = gparent->tweenOptions(Ease::QuadInOut);
    pulse.repeat = -1;
    pulse.reflect = true;
    if (end.gameWon()) {
        win->setVisible(true);
        Tween::to(self, WON_PULSE, {{"scaleX", WON_SCALE}, {"scaleY", WON_SCALE}}, pulse);
        // The sway starts from -WON_SWAY, so its tween swings from -5 across to +5 rather than
        // starting at 0.
        Tween::apply(self, {{"rotation", -WON_SWAY}});
        TweenOptions sway = pulse;
        sway.smartRotation = true;
        Tween::to(self, WON_SWAY_SECONDS, {{"rotation", WON_SWAY}}, sway);
    } else {
        lose->setVisible(true);
        Tween::to(self, LOST_PULSE, {{"scaleX", LOST_SCALE}, {"scaleY", LOST_SCALE}}, pulse);
    }
}

}  // namespace velmora::gui
