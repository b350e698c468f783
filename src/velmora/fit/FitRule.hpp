#pragma once

#include <functional>
#include <optional>

namespace velmora::fit {

// The smallest text the game draws at its own size, in displayed units (the
// 1200 x 900 design area): the main menu's version line and the about
// scene's credits, 16-unit text at scale 1. A longer text is drawn smaller
// to fit its room, but never smaller than this: what still does not fit is
// cut with an ellipsis instead.
constexpr double MIN_TEXT_SIZE = 16;
// The search for the largest size that fits ends within this much of it, in
// displayed units of the text's size.
constexpr double FIT_STEP = 1.0 / 32;

// A displayed size: a text field's box, its scale included.
struct Extent {
    double width = 0;
    double height = 0;
};

// Lays a text out at a format size and gives its displayed box: whole, or
// cut with an ellipsis to the room `cutTo` when it is set. A text field
// does it with the text engine the game draws with; the content check does
// it with the same engine and font, headless.
using Layout = std::function<Extent(double size, const std::optional<Extent>& cutTo)>;

struct Fit {
    double size = 0;      // the format size
    bool shrunk = false;  // smaller than its own size
    bool cut = false;     // at the floor and cut to its room
    Extent extent;        // the box at that size (and cut)
    Extent room;          // the room it was fitted to
};

// The floor as a format size for a text shown at `scale`; never above the
// text's own size.
double floorSize(double designed, double scale);

// The size at which a text of its own size `designed`, shown at `scale`,
// stands no wider than `maxWidth` and no taller than `maxHeight`: its own
// size when it fits there, else the largest that fits (within FIT_STEP),
// else the floor with the text cut to the room. The last layout asked for
// is the one returned, so a text field laid out through `layout` is left
// as fitted.
Fit fitSize(const Layout& layout, double designed, double scale, double maxWidth, double maxHeight);

}  // namespace velmora::fit
