#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/ListenerHandle.hpp"
#include "platform/geom/Point.hpp"
#include "velmora/gl/SoundManager.hpp"
#include "velmora/gl/SoundOutput.hpp"
#include "velmora/gui/SceneManager.hpp"

namespace velmora {

// The one root display object of the game. It sets up the process-wide
// services in a fixed order (sound manager, analytics reporter, stored
// screen state, scene manager), letterboxes the 1200 x 900 design area into
// whatever size the window has, converts stage pointer positions into
// design-area coordinates, and switches full screen (also on the F key).
class VelmoraMain : public platform::display::Sprite {
public:
    static inline const std::string VERSION = "1.0.1";

    // Needs a stage (platform::display::Stage::current()). Sounds go to
    // `soundOutput`, or to the mixer when none is given.
    explicit VelmoraMain(std::shared_ptr<gl::SoundOutput> soundOutput = nullptr);
    ~VelmoraMain() override;

    // Builds the main sprite, keeps it in `instance` and shows it on the stage.
    static void main(std::shared_ptr<gl::SoundOutput> soundOutput = nullptr);
    // A stage pixel position in design-area coordinates (origin at the centre).
    static platform::geom::Point convertPoint(const platform::geom::Point& point);
    // Normal to full screen or back, and the new state stored in "options".
    static void toggleFullscreen();

    // Fits the design area into the stage, centred between black bars.
    virtual void resize();
    // F toggles full screen; modifiers are not looked at.
    virtual void eventKeyDown(platform::events::KeyboardEvent& event);

    // The black bars behind the design area.
    std::shared_ptr<platform::display::Sprite> background;
    std::shared_ptr<gui::SceneManager> manager;
    // Design units to stage pixels, and the design area's top-left on the stage.
    double sf = 1;
    double xo = 0;
    double yo = 0;

    static inline std::shared_ptr<VelmoraMain> instance;
    static inline std::shared_ptr<gl::SoundManager> soundManager;
    // The layout is always upright.
    static inline bool rotate = false;

private:
    std::vector<platform::events::ListenerHandle> stageListeners_;
};

}  // namespace velmora
