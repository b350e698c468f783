#pragma once

#include <memory>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/events/Event.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"

namespace velmora::gui {

class SceneManager;

// Base of every screen. The manager forwards input and frame events to the
// current scene only, through the hooks below, which do nothing unless a
// scene overrides them. `manager` is the one scene manager, which outlives
// every scene it holds.
class Scene : public platform::display::Sprite {
public:
    explicit Scene(SceneManager* manager);

    virtual SceneManager* getManager() const { return manager; }

    // Bracket each showing: leave runs before the change's slides start,
    // enter before the incoming scene is added and moved.
    virtual void sceneEnter() {}
    virtual void sceneLeave() {}

    virtual void eventEnterFrame(platform::events::Event&) {}
    virtual void eventClick(platform::events::MouseEvent&) {}
    virtual void eventMouseDown(platform::events::MouseEvent&) {}
    virtual void eventMouseUp(platform::events::MouseEvent&) {}
    virtual void eventRightMouseDown(platform::events::MouseEvent&) {}
    virtual void eventRightMouseUp(platform::events::MouseEvent&) {}
    virtual void eventMouseMove(platform::events::MouseEvent&) {}
    virtual void eventKeyDown(platform::events::KeyboardEvent&) {}
    virtual void eventKeyUp(platform::events::KeyboardEvent&) {}

    // A question or message this scene puts up over itself, with its cover.
    // It goes when its answer takes it away, or at the latest when the scene
    // is left: nothing the player left open, still armed, waits for the
    // next visit.
    void addTransient(const std::shared_ptr<platform::display::DisplayObject>& piece);
    // Takes every transient piece still shown off the scene; the scene
    // manager does it right after sceneLeave.
    void closeTransients();

    SceneManager* manager;

private:
    std::vector<std::weak_ptr<platform::display::DisplayObject>> transients_;
};

}  // namespace velmora::gui
