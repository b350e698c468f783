#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/TextField.hpp"
#include "platform/geom/Point.hpp"
#include "velmora/gui/Button.hpp"
#include "velmora/gui/Popup.hpp"

namespace velmora::gui {

class GuiPatient;
class GuiPhases;
class GuiRoom;
namespace scenes {
class Game;
}

// The modal card that explains one thing on the board: a patient, a room
// (the lobby's card also carries the end-of-level buttons once the game is
// over) or the phase strip. It shows a title, a copy of the thing scaled
// into a square image box, a stats text beside it and a description below.
//
// The card is a snapshot: everything it shows is a fresh copy, so nothing the
// card does reaches the model or the clicked view. A click anywhere on it
// closes it through the scene's callback; the scene adds, animates and
// removes it.
class InfoCard : public Popup {
public:
    static constexpr double BORDER = 50;
    static constexpr double WIDTH = 750;
    static constexpr double IMAGE_SIZE = 218.75;
    static constexpr double IMAGE_SPACING = 21.875;
    static constexpr double BUTTON_WIDTH = 200;
    static constexpr double BUTTON_HEIGHT = 80;
    static constexpr double BUTTON_SCALE = 2;

    // `game` opened the card and outlives it; `object` is the clicked view.
    InfoCard(scenes::Game* game, const std::shared_ptr<platform::display::DisplayObject>& object,
             std::function<void()> callback);

    void updateElementPositions() override;
    double getWidth() override;
    double getHeight() override;
    void draw() override;

    virtual void resizeObject();
    virtual void patientInfo(const std::shared_ptr<GuiPatient>& view);
    virtual void phasesInfo(const std::shared_ptr<GuiPhases>& view);
    virtual void roomInfo(const std::shared_ptr<GuiRoom>& view);

    scenes::Game* game;
    std::shared_ptr<platform::display::DisplayObject> object;
    platform::geom::Point objectCenter;
    std::shared_ptr<platform::display::TextField> titleText;
    std::shared_ptr<platform::display::TextField> statsText;
    std::vector<std::shared_ptr<Button>> buttons;

    // The close icon in the top-right corner.
    std::shared_ptr<platform::display::DisplayObject> getCloseIcon() const { return closeIcon; }

private:
    void lobbyInfo(const std::shared_ptr<GuiRoom>& view);
    void addButton(const std::string& label, std::function<void()> action);
    bool hasDescription() const;

    std::shared_ptr<platform::display::DisplayObject> closeIcon;
};

}  // namespace velmora::gui
