#pragma once

#include "velmora/fit/FitRule.hpp"

namespace velmora::fit {

// Where a label of the island map stands: a tutorial's name under its icon,
// the random-mode label beside its arrow. Each sits in a bubble with a
// pointer at its icon, all of it on the island's screen: a label that would
// reach past the screen's edge at its own place is moved inward first (to
// the other side of its icon when the screen ends on its own side), and
// only one wider than any place on the screen is drawn smaller, down to the
// floor, and then cut. The map draws its labels where this puts them, and
// the content check reports every label it moves or cuts.
class MapLabel {
public:
    // An island's screen, origin at its centre; its icons' side.
    static constexpr double HALF_SCREEN_WIDTH = 600;
    static constexpr double HALF_SCREEN_HEIGHT = 450;
    static constexpr double ICON = 70;
    // The label's gap to its icon, its bubble around the text, and the
    // pointer's length and half width.
    static constexpr double GAP = 10;
    static constexpr double BUBBLE = 5;
    static constexpr double POINTER = 5;
    // Labels are 16-unit text shown at 1.5, as the completion count is.
    static constexpr double TEXT_SIZE = 16;
    static constexpr double TEXT_SCALE = 1.5;

    static constexpr char RANDOM_MODE_TEXT[] = "Unlock random mode";

    enum class Anchor {
        BELOW,   // a tutorial's name, centred under its icon
        BESIDE,  // the random-mode label, right of its arrow
    };
    // The side of its icon the label stands on.
    enum class Side { BELOW, ABOVE, RIGHT, LEFT };

    struct Spot {
        double x = 0;
        double y = 0;
    };

    struct Placement {
        // The text field's top-left corner on the island's screen, and its
        // fitted size.
        Spot at;
        Fit fit;
        Side side = Side::BELOW;
        // Not where its icon puts it: on the other side, or slid along.
        bool moved = false;
        // The pointer: two corners on the bubble's edge and its tip, towards
        // the icon.
        Spot pointer[3];
    };

    // Lays the label out for the icon centred on (iconX, iconY), through
    // `layout` at TEXT_SIZE shown at TEXT_SCALE; `layout` is last asked for
    // the placement's size and cut.
    static Placement place(const Layout& layout, double iconX, double iconY, Anchor anchor);
};

}  // namespace velmora::fit
