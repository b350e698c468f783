/*
 * Stores listeners and runs the three-phase dispatch. Each dispatcher owns a shared ListenerTable
 * whose per-type lists are sorted by priority. Entries are shared pointers carrying a removed
 * flag, so a dispatch that holds a copy of an entry still sees its removal. dispatchEvent() fixes
 * the path and a snapshot of matching entries before any listener runs. A depth counter on the
 * event lets nested dispatches share its stop flags and restore its target fields.
 */
#include "platform/events/EventDispatcher.hpp"

#include <algorithm>

namespace platform::events {

namespace {

// Ids are counted across all dispatchers and start at 1, so two tables never hand out the same id.
ListenerId nextListenerId() {
    static ListenerId next = 0;
    return ++next;
}

}  // namespace

bool ListenerTable::remove(ListenerId id) {
    for (auto it = byType.begin(); it != byType.end(); ++it) {
        auto& entries = it->second;
        auto found = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
        if (found != entries.end()) {
            (*found)->removed = true;
            entries.erase(found);
            // An emptied type list is erased so that hasEventListener() reports false; the
            // immediate return keeps the erased iterator from being advanced.
            if (entries.empty()) byType.erase(it);
            return true;
        }
    }
    return false;
}

EventDispatcher::EventDispatcher() : table_(std::make_shared<ListenerTable>()) {}

EventDispatcher::~EventDispatcher() {
    // Listeners still referenced by a running dispatch must not fire any more.
    for (auto& [type, entries] : table_->byType) {
        for (auto& e : entries) e->removed = true;
    }
}

ListenerId EventDispatcher::add(const std::string& type, Listener fn, bool useCapture, int priority, bool guarded,
                                std::weak_ptr<const void> guard) {
    auto entry = std::make_shared<ListenerEntry>();
    entry->id = nextListenerId();
    entry->fn = std::move(fn);
    entry->useCapture = useCapture;
    entry->priority = priority;
    entry->guarded = guarded;
    entry->guard = std::move(guard);
    auto& entries = table_->byType[type];
    // After every entry of higher or equal priority: equal priorities keep
    // their registration order.
    auto pos =
        std::find_if(entries.begin(), entries.end(), [priority](const auto& e) { return e->priority < priority; });
    entries.insert(pos, entry);
    return entry->id;
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener fn, bool useCapture, int priority) {
    return add(type, std::move(fn), useCapture, priority, false, {});
}

ListenerId EventDispatcher::addEventListener(const std::string& type, std::weak_ptr<const void> guard, Listener fn,
                                             bool useCapture, int priority) {
    return add(type, std::move(fn), useCapture, priority, true, std::move(guard));
}

ListenerHandle EventDispatcher::listen(const std::string& type, Listener fn, bool useCapture, int priority) {
    ListenerId id = add(type, std::move(fn), useCapture, priority, false, {});
    // The handle is given the shared table and the id rather than this dispatcher.
    return ListenerHandle(table_, id);
}

void EventDispatcher::removeEventListener(ListenerId id) {
    table_->remove(id);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = table_->byType.find(type);
    // Capture and non-capture listeners count alike.
    return it != table_->byType.end() && !it->second.empty();
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // The path, target first, fixed now.
    std::vector<EventDispatcher*> path;
    std::vector<std::shared_ptr<const void>> keepAlive;
    for (EventDispatcher* node = this; node != nullptr; node = node->eventParent()) {
        path.push_back(node);
        // Shared owners along the path are held until the dispatch returns, so a listener that
        // detaches or drops a node cannot destroy it mid-walk.
        if (auto held = node->retainForDispatch()) keepAlive.push_back(std::move(held));
    }

    struct Step {
        EventDispatcher* node;
        EventPhase phase;
        std::vector<std::shared_ptr<ListenerEntry>> entries;
    };
    std::vector<Step> steps;
    auto addStep = [&steps, &event](EventDispatcher* node, EventPhase phase, bool capture) {
        auto it = node->table_->byType.find(event.type());
        if (it == node->table_->byType.end()) return;
        Step step{node, phase, {}};
        for (const auto& e : it->second) {
            // At the target every listener runs, whatever its capture flag; elsewhere only those
            // of the step's kind run.
            if (phase == EventPhase::AtTarget || e->useCapture == capture) step.entries.push_back(e);
        }
        if (!step.entries.empty()) steps.push_back(std::move(step));
    };
    // For a path of button, panel and stage, capture runs stage then panel, the target step runs
    // button, and bubbling, when the event bubbles, runs panel then stage.
    for (std::size_t i = path.size(); i-- > 1;) addStep(path[i], EventPhase::Capturing, true);
    addStep(path[0], EventPhase::AtTarget, false);
    if (event.bubbles()) {
        for (std::size_t i = 1; i < path.size(); ++i) addStep(path[i], EventPhase::Bubbling, false);
    }

    // Only the outermost dispatch clears the stop flags, which is why a stop inside a nested
    // dispatch also ends the outer one.
    if (event.dispatchDepth_ == 0) {
        event.propagationStopped_ = false;
        event.immediateStopped_ = false;
    }
    // Restores the event's per-dispatch fields when a nested dispatch returns,
    // so the outer one carries on with its own target.
    struct Frame {
        Event& event;
        EventDispatcher* target;
        EventDispatcher* currentTarget;
        EventPhase phase;
        ~Frame() {
            if (--event.dispatchDepth_ > 0) {
                event.target_ = target;
                event.currentTarget_ = currentTarget;
                event.phase_ = phase;
            } else {
                event.currentTarget_ = nullptr;
                event.phase_ = EventPhase::None;
            }
        }
    } frame{event, event.target_, event.currentTarget_, event.phase_};
    ++event.dispatchDepth_;

    for (const Step& step : steps) {
        if (event.propagationStopped_) break;
        for (const auto& entry : step.entries) {
            if (event.immediateStopped_) break;
            if (entry->removed) continue;
            // An expired guard drops the entry from the table of the node that owns it, which need
            // not be this dispatcher.
            if (entry->guarded && entry->guard.expired()) {
                step.node->table_->remove(entry->id);
                continue;
            }
            event.target_ = this;
            event.currentTarget_ = step.node;
            event.phase_ = step.phase;
            // Copy: the listener may remove itself and so destroy its function.
            Listener fn = entry->fn;
            fn(event);
        }
    }
    // At the outermost level the target stays here after the walk, while the Frame clears the
    // phase and currentTarget.
    event.target_ = this;
    return !event.propagationStopped_;
}

}  // namespace platform::events
