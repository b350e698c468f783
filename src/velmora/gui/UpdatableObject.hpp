#pragma once

namespace velmora::gui {

// A part of a room view that redraws itself from the model whenever the room
// view refreshes. The room view keeps its parts in a list and knows no more
// of them.
class UpdatableObject {
public:
    virtual ~UpdatableObject() = default;
    virtual void updateGui() = 0;
};

}  // namespace velmora::gui
