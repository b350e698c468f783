#pragma once

#include <memory>

#include "platform/display/Sprite.hpp"
#include "velmora/gui/UpdatableObject.hpp"

namespace velmora::gui {

class GuiHospital;

// Laid over the lobby's art: empty during play; once the game is over it
// shows the won art with a pulse and a sway, or the lost art with a pulse.
// The origin is the centre of the lobby cell.
class LobbyOverlay : public platform::display::Sprite, public UpdatableObject {
public:
    // Builds the overlay and refreshes it once (the refresh animates the
    // overlay itself, so it must already be shared).
    static std::shared_ptr<LobbyOverlay> create(GuiHospital* gparent);

    // `gparent` must outlive the overlay. Use create().
    explicit LobbyOverlay(GuiHospital* gparent);

    void updateGui() override;

    const std::shared_ptr<platform::display::Sprite>& getWin() const { return win; }
    const std::shared_ptr<platform::display::Sprite>& getLose() const { return lose; }

private:
    GuiHospital* gparent;
    std::shared_ptr<platform::display::Sprite> win;
    std::shared_ptr<platform::display::Sprite> lose;
};

}  // namespace velmora::gui
