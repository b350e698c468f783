#pragma once

#include <cstdint>
#include <memory>

namespace platform::events {

struct ListenerTable;

// Owns one listener registration: dropping (or resetting) the handle removes
// the listener. It may outlive the dispatcher safely. Keep one in a view to
// tie a stage listener to the view's life.
class ListenerHandle {
public:
    ListenerHandle() = default;
    ListenerHandle(std::weak_ptr<ListenerTable> table, std::uint64_t id) : table_(std::move(table)), id_(id) {}
    ~ListenerHandle() { reset(); }
    ListenerHandle(ListenerHandle&& other) noexcept;
    ListenerHandle& operator=(ListenerHandle&& other) noexcept;
    ListenerHandle(const ListenerHandle&) = delete;
    ListenerHandle& operator=(const ListenerHandle&) = delete;

    void reset();
    // Keeps the listener registered for good and forgets it.
    void release() {
        table_.reset();
        id_ = 0;
    }
    bool active() const;
    std::uint64_t id() const { return id_; }

private:
    std::weak_ptr<ListenerTable> table_;
    std::uint64_t id_ = 0;
};

}  // namespace platform::events
