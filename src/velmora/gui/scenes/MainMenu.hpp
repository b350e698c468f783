#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/MouseEvent.hpp"
#include "velmora/gui/Scene.hpp"
#include "velmora/gui/SceneNames.hpp"
#include "velmora/gui/scenes/_MainMenu/MenuButton.hpp"

namespace velmora::gui::scenes {

// The first scene, and the way to every other: the logo and version, the
// play, random, help and options buttons, and the about and exit icons. Its
// construction starts the music and reads (and rewrites) the "unlocks"
// record, so the random button shows whether random mode is open yet.
//
// A scene change started here is guarded by `haveClicked` until the menu is
// shown again, so a double click changes the scene once. Escape and the exit
// icon end the game only while the menu stands still: a key pressed right
// after a click is meant for the screen that click opens.
class MainMenu : public Scene {
public:
    static inline const std::string UNAVAILABLE_TEXT = "This feature is unavailable";
    static inline const std::string RANDOM_LOCKED_TEXT = "Play further to unlock random mode!";

    // Builds the play scene of a random-mode game. The play scene is built
    // elsewhere and installs its own here; until then the random button says
    // the feature is unavailable.
    using GameFactory = std::function<std::shared_ptr<Scene>(SceneManager*)>;
    static inline GameFactory gameFactory;

    explicit MainMenu(SceneManager* manager);

    void sceneEnter() override;
    void eventKeyDown(platform::events::KeyboardEvent& event) override;

    // Each takes the click that asked for it, or null.
    virtual void playGame(platform::events::MouseEvent* event);
    virtual void tutorials(platform::events::MouseEvent* event);
    virtual void playRandom(platform::events::MouseEvent* event);
    // A message popup over a dark circle on `anchor`; a click on the popup
    // takes both away.
    virtual void unavailable(platform::events::MouseEvent* event,
                             const std::shared_ptr<platform::display::DisplayObject>& anchor,
                             const std::string& text = UNAVAILABLE_TEXT);
    virtual void about(platform::events::MouseEvent* event);
    virtual void quit(platform::events::MouseEvent* event);
    // The options button's action: the options scene, opened as from the
    // menu (its progress reset available).
    virtual void options(platform::events::MouseEvent* event);

    // Shown, at rest, and no click on its way to another scene.
    bool isStill() const;

    // Random mode is open: reads the "unlocks" record and writes it back,
    // repaired when it was damaged.
    static bool readUnlocks();

    std::shared_ptr<platform::display::Sprite> logo;
    std::shared_ptr<platform::display::TextField> versionLabel;
    std::shared_ptr<_MainMenu::MenuButton> menuPlay;
    std::shared_ptr<_MainMenu::MenuButton> menuRandom;
    std::shared_ptr<_MainMenu::MenuButton> menuHelp;
    std::shared_ptr<_MainMenu::MenuButton> menuOptions;
    std::shared_ptr<platform::display::Sprite> aboutIcon;
    std::shared_ptr<platform::display::Sprite> exitIcon;
    bool haveClicked = false;

private:
    // Shows `name`, building it first so that a level-set file that fails to
    // load is told over `anchor` instead of ending the game. False when it
    // could not be built.
    bool showMenuScene(SceneNames name, const std::shared_ptr<platform::display::DisplayObject>& anchor);
};

}  // namespace velmora::gui::scenes
