#pragma once

#include <functional>
#include <memory>

#include "platform/display/Sprite.hpp"
#include "platform/tween/TweenGroup.hpp"

namespace velmora::gui {

// The pause overlay: a translucent black backdrop over the whole design area
// with a column of buttons centred on it, faded in and out. A click anywhere
// on it closes it and still reaches the scene; the buttons stop their own
// clicks, so a button that should close the menu calls hide() itself. The
// menu knows nothing of the game: its creator adds the buttons, calls
// updateGui() and places it at the scene's origin.
class Menu : public platform::display::Sprite {
public:
    // Invisible, and nothing drawn until updateGui().
    Menu();

    // Redraws the backdrop and stacks the children top to bottom, 10 apart.
    virtual void updateGui();
    // Fades in (true) or out (false), restarting the fade from its start, then
    // tells onShowOrHide at once. The menu stays visible, and takes clicks,
    // while it fades out.
    virtual void show(bool show = true);
    virtual void hide();

    // True after showing, false after hiding, also when nothing changed.
    std::function<void(bool)> onShowOrHide = [](bool) {};

    // The fades run in the creator's group (the scene's), so that they
    // pause and stop with its other animations; null is the default group.
    void setTweenGroup(std::shared_ptr<platform::tween::TweenGroup> group) { tweenGroup_ = std::move(group); }

private:
    std::shared_ptr<platform::tween::TweenGroup> tweenGroup_;
};

}  // namespace velmora::gui
