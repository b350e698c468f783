#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/Sprite.hpp"
#include "platform/events/MouseEvent.hpp"

namespace velmora::gui::scenes::_MainMenu {

// One of the main menu's big round icons. It grows a little under the
// pointer, and a click plays a short pop before the callback runs. A click
// counts only while the main menu holding the button is the current scene,
// so a button clicked again while the menu slides away does nothing.
//
// The creator places the button and adds it to the main menu, which must be
// its parent.
class MenuButton : public platform::display::Sprite {
public:
    static constexpr double HOVER_SCALE = 1.05;
    static constexpr double HOVER_SECONDS = 0.05;
    static constexpr double POP_SCALE = 1.1;
    static constexpr double POP_SECONDS = 0.05;
    static constexpr double SETTLE_SECONDS = 0.1;

    // The callback receives a copy of the click, which has finished its
    // journey by the time the pop ends.
    MenuButton(const std::string& iconName, double size, std::function<void(platform::events::MouseEvent*)> callback);

    // True while the click animation runs.
    bool haveClicked = false;
    // The icon art, the button's only child, centred on the button's origin.
    std::shared_ptr<platform::display::Sprite> icon;

private:
    void eventOver();
    void eventOut();
    void eventClick(const platform::events::MouseEvent& event);
    // The main menu this button stands on is what the player sees now.
    bool onCurrentScene() const;

    std::function<void(platform::events::MouseEvent*)> callback_;
};

}  // namespace velmora::gui::scenes::_MainMenu
