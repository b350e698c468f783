#pragma once

#include <string>

namespace platform::events {

class EventDispatcher;

enum class EventPhase { None, Capturing, AtTarget, Bubbling };

// An event travelling through the display list. The same object goes to every
// listener of one dispatch (and of a re-dispatch started from a listener), so
// a stop anywhere ends the whole journey.
class Event {
public:
    static inline const std::string ENTER_FRAME = "enterFrame";
    static inline const std::string RESIZE = "resize";

    explicit Event(std::string type, bool bubbles = false) : type_(std::move(type)), bubbles_(bubbles) {}
    virtual ~Event() = default;
    // A copy is a new event: it keeps what the original said (type, target,
    // phase) but none of its journey, so it can be dispatched afresh.
    Event(const Event& other)
        : type_(other.type_),
          bubbles_(other.bubbles_),
          phase_(other.phase_),
          target_(other.target_),
          currentTarget_(other.currentTarget_) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            type_ = other.type_;
            bubbles_ = other.bubbles_;
            phase_ = other.phase_;
            target_ = other.target_;
            currentTarget_ = other.currentTarget_;
            propagationStopped_ = false;
            immediateStopped_ = false;
            dispatchDepth_ = 0;
        }
        return *this;
    }

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    EventPhase eventPhase() const { return phase_; }
    // The object the event was dispatched to, and the one whose listener runs now.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    // The current object's remaining listeners still run, then the journey ends.
    void stopPropagation() { propagationStopped_ = true; }
    // Nothing more runs: not the current object's later listeners, nor anyone else's.
    void stopImmediatePropagation() {
        propagationStopped_ = true;
        immediateStopped_ = true;
    }
    bool isPropagationStopped() const { return propagationStopped_; }
    bool isImmediatePropagationStopped() const { return immediateStopped_; }

private:
    friend class EventDispatcher;

    std::string type_;
    bool bubbles_ = false;
    EventPhase phase_ = EventPhase::None;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool propagationStopped_ = false;
    bool immediateStopped_ = false;
    int dispatchDepth_ = 0;
};

}  // namespace platform::events
