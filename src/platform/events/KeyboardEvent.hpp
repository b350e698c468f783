#pragma once

#include "platform/events/Event.hpp"

namespace platform::events {

// Key input delivered to the stage. Key codes use the classic numbering:
// letters are their upper-case ASCII codes, digits their ASCII codes.
class KeyboardEvent : public Event {
public:
    static inline const std::string KEY_DOWN = "keyDown";
    static inline const std::string KEY_UP = "keyUp";

    static constexpr unsigned BACKSPACE = 8;
    static constexpr unsigned TAB = 9;
    static constexpr unsigned ENTER = 13;
    static constexpr unsigned SHIFT = 16;
    static constexpr unsigned CONTROL = 17;
    static constexpr unsigned ALT = 18;
    static constexpr unsigned ESCAPE = 27;
    static constexpr unsigned SPACE = 32;
    static constexpr unsigned LEFT = 37;
    static constexpr unsigned UP = 38;
    static constexpr unsigned RIGHT = 39;
    static constexpr unsigned DOWN = 40;
    static constexpr unsigned DELETE = 46;
    static constexpr unsigned F = 70;

    explicit KeyboardEvent(std::string type, bool bubbles = true) : Event(std::move(type), bubbles) {}

    unsigned keyCode = 0;
    unsigned charCode = 0;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
};

}  // namespace platform::events
