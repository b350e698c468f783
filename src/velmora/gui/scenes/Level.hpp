#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/display/Sprite.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/levels/ForcedAction.hpp"
#include "velmora/gl/levels/LevelFile.hpp"
#include "velmora/gl/levels/TutorialMessage.hpp"
#include "velmora/gui/scenes/Game.hpp"
#include "velmora/gui/scenes/LevelScene.hpp"

namespace velmora::gl {
class Room;
}

namespace velmora::gui {
class Button;
class Popup;
}  // namespace velmora::gui

namespace velmora::gui::scenes {

class LevelSelect;

// The play scene of one level file: a scripted level or a tutorial. The
// board, the hand and the arrivals come from the file (read by the headless
// loader the tools use too, so both set a level up with the same draws), and
// the file's seed is the stored random-mode seed mixed with the level's path,
// so every level has its own board until the stored seed moves on.
//
// Build it with create(): a file that cannot be played gives its message
// instead of a scene, so the caller can show it and stay where it is.
class Level : public Game, public LevelScene {
public:
    using LaunchResult = std::variant<std::shared_ptr<Scene>, std::string>;

    static inline const std::string SKIP_TUTORIAL = "Skip Tutorial";
    static inline const std::string CONTINUE_HINT = "Click this message to continue";
    static constexpr double SKIP_WIDTH = 170;
    static constexpr double SKIP_HEIGHT = 50;
    static constexpr double SKIP_TEXT_SCALE = 1.5;
    // The tutorial panel's message wraps at this displayed width.
    static constexpr double MESSAGE_WIDTH = 525;

    // The level scene of the level file at `path` (an asset path under
    // "levels/"), fully set up, or the message saying why the file cannot be
    // played; then nothing was built.
    static LaunchResult create(SceneManager* manager, const std::string& path, LevelSelect* levelSelect);
    // The same, reading the level from another asset library.
    static LaunchResult createFrom(SceneManager* manager, const std::string& path, LevelSelect* levelSelect,
                                   platform::assets::AssetLibrary& assets);

    // Only the fields and the tutorial panel: create() runs the set-up, once
    // the file is known to load.
    Level(SceneManager* manager, std::string currentLevel, LevelSelect* levelSelect,
          platform::assets::AssetLibrary& assets = platform::assets::AssetLibrary::shared(),
          std::optional<gl::levels::LevelFile> launchFile = std::nullopt);
    ~Level() override;

    std::string generateSeed(bool newSeed = true) override;
    // The type is always the level's own, from its path.
    void init(const std::string& type, bool newSeed = true) override;
    void generateLevel() override;
    void restarted() override;

    // A room of the hand's forced rooms as the file describes it; a booster
    // with an area draws its shape from the model's stream now.
    virtual std::shared_ptr<gl::Room> readRoom(const gl::levels::LevelFile::RoomSpec& spec);

    bool isSkippable() const override { return skippable; }
    void skip() override;

    // The message panel's click: moves on when nothing else must be clicked.
    void tutorialPopupClicked();

    // What the tutorial display last drew.
    struct MessageState {
        int turn = -1;
        int msg = -1;
        std::optional<Action> action;
        bool operator==(const MessageState&) const = default;
    };

    // Fields, in the documented order.
    std::string currentLevel;
    // The root's "name" attribute; nothing reads it.
    std::string levelName;
    LevelSelect* levelSelect = nullptr;
    std::map<int, gl::levels::ForcedAction> forcedActions;
    std::shared_ptr<platform::display::Sprite> forcedArea;
    std::map<int, std::vector<gl::levels::TutorialMessage>> tutorialMessages;
    std::shared_ptr<Popup> tutorialPopup;
    std::shared_ptr<platform::display::Sprite> tutorialHighlight;
    int currentMsg = 0;
    MessageState tutorialMessageLast;
    std::map<int, gl::PatientList> manualPatients;
    int forcedTurnToWin = -1;
    bool skipLobbyAtStart = false;
    bool skippable = false;

    // The "Skip Tutorial" button of a tutorial; null on other levels.
    const std::shared_ptr<Button>& getSkipButton() const { return skipButton; }

private:
    // The file as the asset library holds it now; the file read at launch
    // when that fails (the library keeps what it read, so it does not).
    gl::levels::LevelFile readFile();

    platform::assets::AssetLibrary* assets;
    std::optional<gl::levels::LevelFile> launchFile;
    std::shared_ptr<Button> skipButton;
};

}  // namespace velmora::gui::scenes
