#pragma once

#include <memory>

#include "platform/display/TextField.hpp"
#include "velmora/gui/Scene.hpp"
#include "velmora/gui/SceneNames.hpp"

namespace game_test {

// A scene for tests to show in between: it shows the scene's name in the
// middle of the design area, and Escape goes back (from the first scene,
// that ends the game).
class PlaceholderScene : public velmora::gui::Scene {
public:
    PlaceholderScene(velmora::gui::SceneManager* manager, velmora::gui::SceneNames name);

    void eventKeyDown(platform::events::KeyboardEvent& event) override;

    velmora::gui::SceneNames getName() const { return name_; }
    const std::shared_ptr<platform::display::TextField>& getTitle() const { return title_; }

private:
    velmora::gui::SceneNames name_;
    std::shared_ptr<platform::display::TextField> title_;
};

}  // namespace game_test
