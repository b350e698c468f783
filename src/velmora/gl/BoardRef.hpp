#pragma once

#include <memory>

namespace velmora::gl {

class Hospital;

// A model object's back reference to its board. It reads as null once the
// board is destroyed, so an object that outlives its board (a patient view
// still on screen after a restart, an open card, a clone) answers its
// queries and refuses its actions instead of reading freed memory.
class BoardRef {
public:
    BoardRef() = default;
    // Null gives a reference to no board.
    BoardRef(Hospital* hospital);  // NOLINT: stands in for the plain pointer it replaces

    Hospital* get() const { return alive_.expired() ? nullptr : hospital_; }
    Hospital* operator->() const { return get(); }
    operator Hospital*() const { return get(); }  // NOLINT: reads like the pointer it was

private:
    Hospital* hospital_ = nullptr;
    std::weak_ptr<const void> alive_;
};

}  // namespace velmora::gl
