#pragma once

#include "platform/events/Event.hpp"

namespace platform::events {

// Pointer input. Every kind bubbles. Stage coordinates are stage pixels;
// local coordinates are in the target's own space.
class MouseEvent : public Event {
public:
    static inline const std::string CLICK = "click";
    static inline const std::string MOUSE_DOWN = "mouseDown";
    static inline const std::string MOUSE_UP = "mouseUp";
    static inline const std::string MOUSE_MOVE = "mouseMove";
    static inline const std::string RIGHT_MOUSE_DOWN = "rightMouseDown";
    static inline const std::string RIGHT_MOUSE_UP = "rightMouseUp";
    static inline const std::string MOUSE_WHEEL = "mouseWheel";
    static inline const std::string MOUSE_OVER = "mouseOver";
    static inline const std::string MOUSE_OUT = "mouseOut";

    explicit MouseEvent(std::string type, bool bubbles = true) : Event(std::move(type), bubbles) {}

    double stageX = 0;
    double stageY = 0;
    double localX = 0;
    double localY = 0;
    // True while the primary button is held.
    bool buttonDown = false;
    // Wheel notches, positive away from the user.
    int delta = 0;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
};

}  // namespace platform::events
