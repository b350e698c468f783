#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"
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
class GuiPatient;
class GuiRoom;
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
// A tutorial talks to the player turn by turn: a message panel in the
// top-left corner, a spotlight that dims all but what the message is about,
// and a pulsing blue marker on what to pick up and where to drop it. While
// more messages of the turn follow, every action is refused; once the last
// is shown, only the turn's forced action (when it has one) is allowed.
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

    // Stands for "nothing may be done yet" while more messages of the turn
    // follow the shown one. No level file can force passing, so PASS matches
    // no action the player is offered.
    static inline const gl::levels::ForcedAction BLOCKING{Action::PASS, std::monostate{}};

    // Unlike the play scene's, the default keeps the stored seed: a call
    // that names no flag must not move the player's seed on.
    std::string generateSeed(bool newSeed = false) override;
    // The type is always the level's own, from its path.
    void init(const std::string& type, bool newSeed = true) override;
    void initComplete(bool showLobby = true) override;
    void generateLevel() override;
    void actionPerformed() override;
    void gameWon() override;
    void gameOver(bool showLobby = true) override;
    void placeOrReplace(int x, int y) override;
    bool placeRoom(int x, int y, const std::shared_ptr<GuiRoom>& view) override;
    void selectRoom(const std::shared_ptr<GuiRoom>& view) override;
    std::shared_ptr<GuiPatient> getPatientAtPoint(const platform::geom::Point& point, bool queueOnly = false) override;
    bool cure(const platform::geom::Point& point) override;
    // No sound: a tutorial's hallways go up silently.
    bool buildHallway(const platform::geom::Point& point) override;
    void inActionPhase() override;
    void restarted() override;
    bool passTurn() override;
    bool drawRooms() override;
    // Opens the card only for the object a message asks to be clicked.
    void addInfoCard(const std::shared_ptr<platform::display::DisplayObject>& view) override;
    void infoCardClicked() override;
    void pickupCureSprite() override;
    void pickupHallwaySprite() override;
    void resetBuildSelect() override;
    std::string getLobbyDescription() override;

    // The next message of the turn; past the last one, the lobby card.
    virtual void advanceTutorialPopup();

    // A room of the hand's forced rooms as the file describes it; a booster
    // with an area draws its shape from the model's stream now.
    virtual std::shared_ptr<gl::Room> readRoom(const gl::levels::LevelFile::RoomSpec& spec);

    // What the player may do in `turn`: nothing while more of its messages
    // follow (BLOCKING), else its forced action, or anything (nothing).
    virtual std::optional<gl::levels::ForcedAction> getForcedAction(int turn);
    // Redraws message, hint, spotlight and marker for the turn, the message
    // shown and the held action; nothing when none of them changed.
    virtual void setTutorialMessage();

    bool isSkippable() const override { return skippable; }
    void skip() override;

    // The marker, in scene coordinates: a new sprite at (x, y) on top of
    // the marker layer; a rectangle (top-left corner and size) or a circle
    // that grows in and then pulses; and the old marker shrinking away.
    virtual std::shared_ptr<platform::display::Sprite> forceSetup(double x, double y);
    virtual void forceRect(double x, double y, double width, double height);
    virtual void forceCircle(double x, double y, double radius);
    virtual void forceAnimate(const std::shared_ptr<platform::display::Sprite>& marker);
    virtual void forceNone();

    // The message panel's click: moves on when nothing else must be clicked.
    void tutorialPopupClicked();

    // What the tutorial display last drew.
    struct MessageState {
        int turn = -1;
        int msg = -1;
        std::optional<Action> action;
        // A hand room is away from the hand view (dragged, or waiting for
        // the replace confirmation): the marker follows it to its cell.
        bool roomAway = false;
        bool operator==(const MessageState&) const = default;
    };

    // The level's state, in the order the level scene sets it up; open to
    // the autoplayer and the tests, which drive the scene.
    std::string currentLevel;
    // The root's "name" attribute; nothing reads it.
    std::string levelName;
    // The map the level was launched from, told of a win or a skip. Held
    // weakly: a progress reset drops the map and builds a new one, and this
    // one must not be reached after it has gone.
    std::weak_ptr<LevelSelect> levelSelect;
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
    // The patient view at queue position `position` (0 is the front), or
    // null when the queue is shorter.
    std::shared_ptr<GuiPatient> queuePatientAt(int position) const;
    // Where a forced action's target stands, in this scene's coordinates:
    // the cell a room goes on, a strip along a hallway's edge, the patient a
    // cure names; nothing for a draw or a queue position nobody holds. The
    // marker frames it; a player drops the held room or icon on its middle.
    std::optional<platform::geom::Rectangle> forcedTargetRect(const gl::levels::ForcedAction& forced) const;

private:
    // Whether a room of the hand is away from the hand view.
    bool roomAwayFromHand() const;
    // The board's view of a room, or null.
    std::shared_ptr<GuiRoom> roomViewOf(const gl::Room* room) const;
    // What a message's click value names, when it names something there is.
    struct ClickTarget {
        bool room = false;
        int x = 0;
        int y = 0;
        int position = 0;
    };

    const std::vector<gl::levels::TutorialMessage>* messagesOf(int turn) const;
    // The message shown in `turn`, or null past its last one.
    const gl::levels::TutorialMessage* shownMessage(int turn) const;
    // Tells the level select that the level was won, or skipped.
    void reportToLevelSelect(bool won);
    // A click value that names no room or patient counts as none.
    std::optional<ClickTarget> clickTarget(const gl::levels::TutorialMessage* message) const;
    std::optional<gl::levels::ForcedAction> currentForcedAction();
    // Whether `forced` lets a held room go down on the cell (x, y).
    static bool buildsOn(const std::optional<gl::levels::ForcedAction>& forced, int x, int y);
    int turn() const;
    // A refresh one phase period later, on the scene's clock.
    void refreshLater();
    void markClickTarget(const ClickTarget& target);
    void markForcedAction(const gl::levels::ForcedAction& forced);
    void markBounds(const platform::display::DisplayObject& view);
    void markQueuePatient(int position);

    // The file as it was read at launch; read now for a level built
    // without one.
    gl::levels::LevelFile readFile();

    platform::assets::AssetLibrary* assets;
    std::optional<gl::levels::LevelFile> launchFile;
    // Launched by a map at all (tests and tools launch without one).
    bool launchedFromMap = false;
    std::shared_ptr<Button> skipButton;
};

}  // namespace velmora::gui::scenes
