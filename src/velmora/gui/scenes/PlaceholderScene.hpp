#pragma once

#include <memory>

#include "platform/display/TextField.hpp"
#include "velmora/gui/Scene.hpp"
#include "velmora/gui/SceneNames.hpp"

namespace velmora::gui::scenes {

// A stand-in for a menu scene that is not built yet: it shows the scene's
// name in the middle of the design area, and Escape goes back (from the
// main menu, which is always the first scene, that ends the game).
class PlaceholderScene : public Scene {
public:
    PlaceholderScene(SceneManager* manager, SceneNames name);

    void eventKeyDown(platform::events::KeyboardEvent& event) override;

    SceneNames getName() const { return name_; }
    const std::shared_ptr<platform::display::TextField>& getTitle() const { return title_; }

private:
    SceneNames name_;
    std::shared_ptr<platform::display::TextField> title_;
};

}  // namespace velmora::gui::scenes
