#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Event.hpp"
#include "platform/events/ListenerHandle.hpp"

namespace platform::events {

using Listener = std::function<void(Event&)>;
using ListenerId = std::uint64_t;

// One registration. `guarded` listeners stop (and are dropped) as soon as the
// object behind `guard` is gone.
struct ListenerEntry {
    ListenerId id = 0;
    Listener fn;
    bool useCapture = false;
    int priority = 0;
    bool guarded = false;
    std::weak_ptr<const void> guard;
    bool removed = false;
};

// The listeners of one dispatcher, shared so that handles can outlive it.
struct ListenerTable {
    std::map<std::string, std::vector<std::shared_ptr<ListenerEntry>>, std::less<>> byType;
    bool remove(ListenerId id);
};

// Listener registration and the three-phase dispatch (capture from the root
// down, the target, bubbling back up).
//
// Rules the views rely on:
// - Higher priority runs first; equal priorities run in registration order.
// - The path and the listener lists are fixed when a dispatch starts: a
//   listener added during a dispatch first runs on the next one, and children
//   moved during a dispatch do not change its path.
// - A removed listener never runs again, not even later in the dispatch that
//   removed it, so a view that drops its listeners while being discarded is
//   never called back.
// - Dispatching an event that is already travelling (from one of its
//   listeners, to another target) sends the same object; a stop inside the
//   nested dispatch also ends the outer one.
class EventDispatcher {
public:
    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    ListenerId addEventListener(const std::string& type, Listener fn, bool useCapture = false, int priority = 0);
    // The listener runs only while `guard` is alive, and is dropped after.
    ListenerId addEventListener(const std::string& type, std::weak_ptr<const void> guard, Listener fn,
                                bool useCapture = false, int priority = 0);
    // The registration lasts as long as the returned handle.
    [[nodiscard]] ListenerHandle listen(const std::string& type, Listener fn, bool useCapture = false,
                                        int priority = 0);
    void removeEventListener(ListenerId id);
    bool hasEventListener(const std::string& type) const;

    // Sends `event` to this object and along its path. Returns true when no
    // listener stopped it.
    bool dispatchEvent(Event& event);

    // The next object of the propagation path (a display object's parent).
    virtual EventDispatcher* eventParent() const { return nullptr; }

protected:
    // Holds the object alive while an event travels through it, when it is shared.
    virtual std::shared_ptr<const void> retainForDispatch() const { return {}; }

private:
    ListenerId add(const std::string& type, Listener fn, bool useCapture, int priority, bool guarded,
                   std::weak_ptr<const void> guard);

    std::shared_ptr<ListenerTable> table_;
};

}  // namespace platform::events
