#pragma once

namespace platform::display {

// How an object is composited onto what lies beneath it. Anything but NORMAL
// is rendered as its own group.
enum class BlendMode { NORMAL, ADD, DARKEN, DIFFERENCE, ERASE, HARDLIGHT, LAYER, LIGHTEN, MULTIPLY, OVERLAY, SCREEN };

}  // namespace platform::display
