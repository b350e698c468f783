#pragma once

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

    SceneManager* manager;
};

}  // namespace velmora::gui
