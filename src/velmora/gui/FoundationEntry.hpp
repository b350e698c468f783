#pragma once

#include <memory>

#include "platform/display/Sprite.hpp"

namespace velmora::gui {

// One grid cell's building foundation. Hidden: sprite invisible, no
// prediction. Predicted (a hallway being dragged would bring it): visible at
// half alpha. Shown: visible at full alpha.
struct FoundationEntry {
    std::shared_ptr<platform::display::Sprite> sprite;
    bool prediction = false;
};

}  // namespace velmora::gui
