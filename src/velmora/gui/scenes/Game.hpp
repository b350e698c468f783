#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/ListenerHandle.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "platform/tween/Tween.hpp"
#include "velmora/gl/CallbackConnection.hpp"
#include "velmora/gl/Edge.hpp"
#include "velmora/gui/Scene.hpp"
#include "velmora/gui/scenes/Action.hpp"

namespace platform::tween {
class TweenGroup;
}

namespace velmora::gui {
class Confirmation;
class GuiHospital;
class GuiPatient;
class GuiPhases;
class GuiRoom;
class GuiTableau;
class Menu;
}  // namespace velmora::gui

namespace velmora::gui::scenes {

// The scene in which one level is played. Random mode uses it as it is; the
// level scene of level files derives from it and overrides its hooks.
//
// It owns the board (which owns the rules model), the hand, the phase strip,
// the pause menu, the three action icons and the modal panels, and turns the
// pointer into the player's actions. After each action it runs the turn's
// phases one phase period apart, on the application clock.
//
// Build it with Game::create (or create<Derived>): the set-up in init() is
// virtual and must reach the most derived class, which a constructor cannot
// do.
//
// Every animation of the scene runs in the scene's own tween group: a visit
// to the options pauses it, leaving the scene for good stops it, and other
// scenes' animations (and the music rotation) are left alone.
class Game : public Scene {
public:
    static constexpr double ACTION_SIZE = 80;
    static inline const std::string RANDOM_TYPE = "RANDOM";

    // Scene coordinates of the board, the phase strip and the menu icon.
    static constexpr double BOARD_X = -152.5;
    static constexpr double BOARD_Y = 0;
    static constexpr double PHASES_RIGHT = 512.5;
    static constexpr double PHASES_Y = 406.25;
    static constexpr double MENU_ICON_X = 521.25;
    static constexpr double MENU_ICON_Y = 371.25;
    static constexpr double MENU_ICON_SIZE = 70;
    static constexpr double HAND_Y = -370;

    static inline const std::string QUIT_TEXT = "Are you sure you want to quit this level?\nAll progress will be lost.";
    static inline const std::string RESTART_TEXT = "Are you sure you want to restart?\nAll progress will be lost.";
    static inline const std::string REPLACE_TEXT = "Replace room?";

    // Builds the scene and runs its set-up for a new random game, from the
    // stored seed unchanged.
    template <typename T = Game, typename... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto scene = std::make_shared<T>(std::forward<Args>(args)...);
        scene->init(RANDOM_TYPE, false);
        return scene;
    }

    // Only the fields: create() runs the set-up.
    explicit Game(SceneManager* manager);
    ~Game() override;

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void sceneEnter() override;
    void sceneLeave() override;
    void eventEnterFrame(platform::events::Event& event) override;
    void eventClick(platform::events::MouseEvent& event) override;
    void eventMouseDown(platform::events::MouseEvent& event) override;
    void eventMouseUp(platform::events::MouseEvent& event) override;
    void eventRightMouseDown(platform::events::MouseEvent& event) override;
    void eventRightMouseUp(platform::events::MouseEvent& event) override;
    void eventMouseMove(platform::events::MouseEvent& event) override;
    void eventKeyDown(platform::events::KeyboardEvent& event) override;
    void eventKeyUp(platform::events::KeyboardEvent& event) override;

    // The seed to build the level with; advances the stored random-mode seed
    // first when newSeed is set.
    virtual std::string generateSeed(bool newSeed = true);
    // Builds the whole scene anew for a level of the given type text.
    virtual void init(const std::string& type, bool newSeed = true);
    // Last step of init: the predictions, then the lobby card.
    virtual void initComplete(bool showLobby = true);
    // Fills the model, the hand and the arrivals; between the board and the
    // hand's construction and Hospital::init.
    virtual void generateLevel();
    virtual double getEffectivePhasePeriod();
    // The model's action-performed callback: arms the phase timer.
    virtual void actionPerformed();
    // Refreshes the board and the strip, and ends the level on GAMEOVER.
    virtual void updateGui();
    virtual void gameWon();
    virtual void gameLost();
    virtual void gameOver(bool showLobby = true);
    // A hand room dropped on cell (x, y).
    virtual void placeOrReplace(int x, int y);
    virtual bool placeRoom(int x, int y, const std::shared_ptr<GuiRoom>& view);
    virtual void selectRoom(const std::shared_ptr<GuiRoom>& view);
    virtual std::shared_ptr<GuiPatient> getPatientAtPoint(const platform::geom::Point& point, bool queueOnly = false);
    virtual bool cure(const platform::geom::Point& point);
    virtual bool buildHallway(const platform::geom::Point& point);
    // The turn is back at the action phase.
    virtual void inActionPhase();
    virtual void restart(bool newSeed = true);
    // After a restart has rebuilt the scene.
    virtual void restarted();
    virtual void back();
    virtual bool passTurn();
    virtual bool drawRooms();
    // Frame coordinates: design units from the design area's top-left
    // corner. No x1 clears the layer.
    virtual void drawHighlightSquare(std::optional<double> x1 = std::nullopt, std::optional<double> y1 = std::nullopt,
                                     std::optional<double> x2 = std::nullopt, std::optional<double> y2 = std::nullopt);
    virtual void drawHighlightSquareOn(platform::display::Graphics& g, std::optional<double> x1,
                                       std::optional<double> y1, std::optional<double> x2, std::optional<double> y2);
    // The click handler of board objects: patients, rooms, the phase strip.
    virtual void displayInfo(const std::shared_ptr<platform::display::DisplayObject>& view,
                             platform::events::MouseEvent* event);
    virtual void addInfoCard(const std::shared_ptr<platform::display::DisplayObject>& view);
    // After a card was dismissed.
    virtual void infoCardClicked();
    virtual void pickupCureSprite();
    virtual void pickupHallwaySprite();
    virtual void resetCurrentAction();
    virtual void resetBuildSelect();
    virtual std::string getLobbyDescription();

    // The scene's state, in the order the scene sets it up; open to the
    // level scene, the autoplayer and the tests, which drive the scene.
    std::shared_ptr<GuiHospital> hospital;
    std::shared_ptr<GuiTableau> tableau;
    std::shared_ptr<GuiRoom> buildSelect;
    std::optional<Action> currentAction;
    int dragPrevIndex = -1;
    std::shared_ptr<platform::display::Sprite> highlightSquare;
    std::shared_ptr<Menu> menu;
    std::shared_ptr<platform::display::Sprite> drawButton;
    std::shared_ptr<platform::display::Sprite> cureActionSprite;
    std::shared_ptr<platform::display::Sprite> buildHallwaySprite;
    platform::geom::Point cureActionPoint;
    platform::geom::Point buildHallwayPoint;
    platform::geom::Point cureActionOffset;
    double lastUpdate = 0;
    double timeTillNextPhase = 0;
    bool phasing = false;
    int phaseSpeed = 1;
    double phasePeriodMultiplier = 1.0;
    std::shared_ptr<GuiPhases> phases;
    std::shared_ptr<platform::display::DisplayObject> modalObject;
    bool movedClick = false;
    int oldNumCures = 0;
    int oldNumDeaths = 0;

    // The scene's animations and timers.
    const std::shared_ptr<platform::tween::TweenGroup>& getTweenGroup() const { return tweenGroup; }
    // The panels on screen that keep the player's input from the board,
    // bottom first: an information card or a confirmation and, over it, the
    // pause menu. The top one is `modalObject`.
    const std::vector<std::shared_ptr<platform::display::DisplayObject>>& getOpenPanels() const { return openPanels; }

    // The grid rectangle in frame coordinates, for the grid highlight.
    struct FrameRect {
        int left;
        int top;
        int right;
        int bottom;
    };
    FrameRect gridFrameRect() const;

protected:
    // The queue's highlight (while the cure icon is held, and a tutorial's
    // spotlight), in scene coordinates.
    platform::geom::Rectangle queueHighlightRect() const;
    // The shared-pointer form of this scene, for tweens and listeners.
    std::shared_ptr<Game> self();
    // A black cover at alpha 0.7 over the whole design area, added on top.
    std::shared_ptr<platform::display::Sprite> addBackdrop();
    // A confirmation on screen and the backdrop it stands on.
    struct Question {
        std::weak_ptr<Confirmation> panel;
        std::weak_ptr<platform::display::Sprite> cover;
    };
    // Shows a confirmation over a backdrop as the modal panel. Both actions
    // take the panel and its backdrop away and release the modal state before
    // they run `onConfirm` or `onCancel`.
    Question confirm(const std::string& text, std::function<void()> onConfirm, std::function<void()> onCancel,
                     std::optional<std::string> confirmLabel = std::nullopt,
                     std::optional<std::string> cancelLabel = std::nullopt);
    // When `question` is still open, it comes back on top with its backdrop
    // as the modal panel, and true is returned.
    bool bringBack(const Question& question);
    // The lobby's card of the finished level, which carries its result and
    // the way on. A panel the player has open keeps it waiting until every
    // panel is closed: the level's end must never pass unseen.
    void showEndCard();
    // The one place where the modal state changes. An opened panel goes on
    // top of the open ones (opened again, it moves there); a closed one
    // leaves them, and the panel under it is the modal one again. Closing a
    // panel that is not open changes nothing: a menu hidden twice, or hidden
    // again while it fades, gives the card under it back once.
    void openPanel(const std::shared_ptr<platform::display::DisplayObject>& panel);
    void closePanel(const platform::display::DisplayObject* panel);
    // Model point of a pointer event, in scene coordinates.
    static platform::geom::Point pointerOf(const platform::events::MouseEvent& event);
    // An SVG picture drawn at its natural size and then sized side x side.
    static std::shared_ptr<platform::display::Sprite> iconSprite(
        const std::shared_ptr<const platform::svg::SvgDocument>& art, double side);
    // A new edge preview for the held hallway, at the held item's place.
    void replaceHallwayPreview(bool horizontal);
    // The options of a tween of this scene.
    platform::tween::TweenOptions sceneTween() const;

private:
    void buildActionIcons();
    void buildPauseMenu();
    // Runs a choice of the pause menu once the menu is hidden, whatever
    // panel lies under it.
    void chooseFromMenu(const std::function<void()>& choice);
    void playPhaseSound();
    // Opens the end card that waited for the panels, once none is open.
    void openWaitingEndCard();

    std::shared_ptr<platform::tween::TweenGroup> tweenGroup;
    std::vector<std::shared_ptr<platform::display::DisplayObject>> openPanels;
    // The questions of `back` and `restart` while they are open. The pause
    // menu can be chosen from over them, and the same choice again must give
    // the player the question already asked, not a second one that takes a
    // second answer.
    Question quitQuestion;
    Question restartQuestion;
    // The next scene change is the pause menu's visit to the options.
    bool visitingOptions = false;
    // The level ended under a panel; its end card is still to be shown.
    // A rebuild or leaving the level drops it: the next level, or the scene
    // the player went back to, has nothing to do with this one's end.
    bool endCardWaiting = false;
    // The edge model behind the hallway preview; the preview view keeps a
    // plain pointer to it.
    std::unique_ptr<gl::Edge> previewEdge;
    std::vector<gl::CallbackConnection> modelConnections;
    std::vector<platform::events::ListenerHandle> listeners;
};

}  // namespace velmora::gui::scenes
