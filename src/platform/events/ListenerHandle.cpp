/*
 * Adds move, reset and query operations to a handle that owns one listener registration. The
 * handle reaches the dispatcher's table only through a weak pointer, so once the table is gone
 * every operation finds nothing and does nothing. Moving clears the source, so its destructor
 * removes nothing.
 */
#include "platform/events/ListenerHandle.hpp"

#include "platform/events/EventDispatcher.hpp"

namespace platform::events {

ListenerHandle::ListenerHandle(ListenerHandle&& other) noexcept : table_(std::move(other.table_)), id_(other.id_) {
    other.table_.reset();
    other.id_ = 0;
}

ListenerHandle& ListenerHandle::operator=(ListenerHandle&& other) noexcept {
    if (this != &other) {
        // The registration this handle held is removed before it takes over the other's, so it is
        // not left registered with nobody able to remove it.
        reset();
        table_ = std::move(other.table_);
        id_ = other.id_;
        other.table_.reset();
        other.id_ = 0;
    }
    return *this;
}

void ListenerHandle::reset() {
    if (auto table = table_.lock()) table->remove(id_);
    table_.reset();
    id_ = 0;
}

bool ListenerHandle::active() const {
    auto table = table_.lock();
    if (!table) return false;
    // The handle keeps only the id and not the event type, so every type's entries are scanned. An
    // entry already flagged removed counts as inactive.
    for (const auto& [type, entries] : table->byType) {
        for (const auto& e : entries) {
            if (e->id == id_ && !e->removed) return true;
        }
    }
    return false;
}

}  // namespace platform::events
