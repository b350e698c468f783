#pragma once

#include "platform/display/TextField.hpp"

namespace velmora::gui {

// Draws a field's text smaller, never larger, until the field stands no
// wider than `maxWidth` and no taller than `maxHeight` (displayed units, its
// scale included), so a text from a level file never runs off the room it
// is shown in. The fit is judged by the text engine's own layout; a text that
// fits keeps its format untouched. A wrapped field keeps its width and wraps
// the smaller text at it. Setting a new text returns the field to its size.
void fitText(platform::display::TextField& field, double maxWidth, double maxHeight);

}  // namespace velmora::gui
