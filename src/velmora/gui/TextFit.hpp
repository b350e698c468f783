#pragma once

#include "platform/display/TextField.hpp"
#include "velmora/fit/FitRule.hpp"

namespace velmora::gui {

// A text field as a layout of the fitting rule: its text at the size asked
// for, cut to the room asked for, measured by the text engine it is drawn
// with. Each call leaves the field laid out so.
fit::Layout fieldLayout(platform::display::TextField& field);

// Draws a field's text smaller, never larger, until the field stands no
// wider than `maxWidth` and no taller than `maxHeight` (displayed units, its
// scale included), so a text from a level file never runs off the room it
// is shown in: the largest size that fits, but never below the floor
// (fit::MIN_TEXT_SIZE displayed); a text that does not fit there is cut
// with an ellipsis by the text engine. The fit is judged by the text
// engine's own layout; a text that fits keeps its format untouched. A
// wrapped field keeps its width and wraps the smaller text at it (and is
// cut at the height), one on one line is cut at the width. Setting a new
// text returns the field to its size, whole.
fit::Fit fitText(platform::display::TextField& field, double maxWidth, double maxHeight);

}  // namespace velmora::gui
