#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/events/Event.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/ListenerHandle.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/tween/TweenHandle.hpp"
#include "velmora/gui/Scene.hpp"
#include "velmora/gui/SceneNames.hpp"

namespace velmora::gui {

// The one container of every scene. It keeps one cached scene per name,
// shows one current scene at a time, slides scenes in and out when the
// current one changes, keeps the back stack, clips everything to the
// 1200 x 900 design area (whose origin is its centre) and draws the design
// area's backdrop. Input and frame events reach the current scene only, and
// while the scenes slide no input reaches any scene: a key or click meant for
// the screen that is leaving must not act on it, nor on the one arriving
// before the player can see it.
//
// Build it with std::make_shared once a stage exists: it listens on the
// stage for as long as it lives, and shows the main menu before the
// constructor returns.
class SceneManager : public platform::display::Sprite {
public:
    static constexpr int WIDTH = 1200;
    static constexpr int HEIGHT = 900;
    // How long a scene takes to slide in or out, in seconds.
    static constexpr double SLIDE_SECONDS = 0.3;

    SceneManager();
    ~SceneManager() override;

    virtual void drawBackground();
    // A null scene drops the cached one, so the next getScene builds it anew.
    virtual void addScene(SceneNames name, std::shared_ptr<Scene> scene);
    // The cached scene, or a menu scene built now; null for GAME and LEVEL
    // when nothing is registered under them. A scene constructor's exception
    // passes through.
    virtual std::shared_ptr<Scene> getScene(SceneNames name);
    virtual std::shared_ptr<Scene> getCurrentScene();
    // Only popCurrentScene passes reverse = true.
    virtual void setCurrentScene(SceneNames name, bool reverse = false);
    // Back to the previous name; from the first scene the program ends.
    virtual void popCurrentScene();
    // A scene change is under way: from the start of its slides until the
    // arriving scene stands still.
    bool isChanging() const;
    // `scene` is the one shown now, looked up without building anything: a
    // scene dropped from the cache is not the one shown, even under its name.
    bool isShowing(const Scene& scene) const;

    virtual void eventClick(platform::events::MouseEvent& event);
    virtual void eventMouseDown(platform::events::MouseEvent& event);
    virtual void eventMouseUp(platform::events::MouseEvent& event);
    virtual void eventRightMouseDown(platform::events::MouseEvent& event);
    virtual void eventRightMouseUp(platform::events::MouseEvent& event);
    virtual void eventMouseMove(platform::events::MouseEvent& event);
    virtual void eventKeyDown(platform::events::KeyboardEvent& event);
    virtual void eventKeyUp(platform::events::KeyboardEvent& event);
    virtual void eventEnterFrame(platform::events::Event& event);

    // The scene cache, keyed by the name's text; an entry may hold null.
    std::map<std::string, std::shared_ptr<Scene>> scenes;
    // Null only until the constructor has shown the first scene.
    std::optional<SceneNames> currentScene;
    // Most recent first: the current name, then the names shown before it.
    std::list<SceneNames> stack;
    // The design area's backdrop, the first child; scenes go above it.
    std::shared_ptr<platform::display::Sprite> background;

private:
    // The scene object cached for the current name, without building one.
    std::shared_ptr<Scene> cachedCurrent() const;
    void slideOut(const std::shared_ptr<Scene>& old, double direction);
    // Input reaches the scenes again.
    void endChange();
    // Ends the program normally, through the platform.
    static void quitProgram();
    template <typename E>
    void listenOnStage(const std::string& type, void (SceneManager::*forward)(E&));

    std::vector<platform::events::ListenerHandle> stageListeners_;
    // The arriving scene's slide.
    platform::tween::TweenHandle arriving_;
};

}  // namespace velmora::gui
