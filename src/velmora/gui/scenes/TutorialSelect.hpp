#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/display/Sprite.hpp"
#include "velmora/gui/Popup.hpp"
#include "velmora/gui/Scene.hpp"

namespace velmora::gui::scenes {

class LevelSelect;

// The list of tutorials that the main menu's help button opens: one row per
// tutorial file of the level-set file, each with its icon and name, in one
// fixed column. A row opens once the map has opened its tutorial and the
// player has reached the island of the tutorial's folder; a click on an
// open row plays the tutorial through the map's level launcher.
//
// The rows are made once, from the tutorials the map knows when the list
// is built; every showing redraws them from the map's current statuses.
class TutorialSelect : public Scene {
public:
    static constexpr double WIDTH = 780;
    static constexpr double HEIGHT = 765;
    static constexpr double ROW_X = -300;
    static constexpr double ICON_SIZE = 70;
    static const std::string LOCKED_TEXT;
    static const std::string TITLE;

    explicit TutorialSelect(SceneManager* manager);
    ~TutorialSelect() override;

    void sceneEnter() override;
    void eventKeyDown(platform::events::KeyboardEvent& event) override;

    // Rebuilds the row of one tutorial from its current status.
    virtual void updateTutorialIcon(const std::string& file);

    // One row per tutorial file, keyed by the file's path.
    std::map<std::string, std::shared_ptr<platform::display::Sprite>> tutorialButtons;
    std::shared_ptr<platform::display::Sprite> panel;
    std::shared_ptr<platform::display::Sprite> exitIcon;
    // The message of a tutorial that could not be loaded, until clicked.
    std::shared_ptr<Popup> popup;
    std::shared_ptr<platform::display::Sprite> popupCover;
    // A tutorial is on its way: the other rows wait for the next showing.
    bool haveClicked = false;

private:
    // The map, asked anew on every use: a progress reset builds a new one.
    // Null when it cannot be built.
    std::shared_ptr<LevelSelect> levelSelect();
    void clickRow(const std::string& file, int island, platform::events::Event& event);
    void showMessage(const std::string& text, const platform::display::Sprite& row);
    void removePopup();
};

}  // namespace velmora::gui::scenes
