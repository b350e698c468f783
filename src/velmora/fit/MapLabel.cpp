/*
 * Places a map label under or beside its icon. It picks a side, fits the text through fitSize into
 * the room that side leaves, clamps the text's corner inside the screen less the bubble margin,
 * and builds a pointer triangle aimed at the icon. BELOW labels may slide sideways or flip above
 * their icon. BESIDE labels keep their x and slide only vertically.
 */
#include "velmora/fit/MapLabel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::fit {

namespace {

// From an icon's centre to the near edge of its label's text.
constexpr double REACH = MapLabel::ICON / 2 + MapLabel::GAP;

// When the range is empty (text larger than the room), the low end wins, so the text keeps to the
// top or left margin.
double clampTo(double value, double low, double high) {
    return high < low ? low : std::clamp(value, low, high);
}

// A tolerance so that rounding in the clamp does not mark an unmoved label as moved.
bool same(double a, double b) {
    return std::abs(a - b) <= 1e-9;
}

}  // namespace

MapLabel::Placement MapLabel::place(const Layout& layout, double iconX, double iconY, Anchor anchor) {
    // Where the text may stand, its bubble inside the screen.
    const double left = -HALF_SCREEN_WIDTH + BUBBLE;
    const double right = HALF_SCREEN_WIDTH - BUBBLE;
    const double top = -HALF_SCREEN_HEIGHT + BUBBLE;
    const double bottom = HALF_SCREEN_HEIGHT - BUBBLE;
    const Extent own = layout(TEXT_SIZE, std::nullopt);
    Placement p;
    if (anchor == Anchor::BELOW) {
        const double below = iconY + REACH;
        // The label flips above when its own-size text would pass the bottom. ABOVE is not checked
        // against the top; the y clamp below keeps it there.
        p.side = below + own.height <= bottom ? Side::BELOW : Side::ABOVE;
        // Slid along, it has the screen's whole width.
        p.fit = fitSize(layout, TEXT_SIZE, TEXT_SCALE, right - left, std::numeric_limits<double>::infinity());
        const double w = p.fit.extent.width;
        const double h = p.fit.extent.height;
        const Spot home{iconX - w / 2, p.side == Side::BELOW ? below : iconY - REACH - h};
        p.at = {clampTo(home.x, left, right - w), clampTo(home.y, top, bottom - h)};
        p.moved = p.side != Side::BELOW || !same(p.at.x, home.x) || !same(p.at.y, home.y);
        // The pointer follows the icon's x but stays one pointer half width inside the text's
        // ends. A text no wider than two pointers gets it centred.
        const double cx = w > 2 * POINTER ? clampTo(iconX, p.at.x + POINTER, p.at.x + w - POINTER) : p.at.x + w / 2;
        const double edge = p.side == Side::BELOW ? p.at.y - BUBBLE : p.at.y + h + BUBBLE;
        const double tip = p.side == Side::BELOW ? edge - POINTER : edge + POINTER;
        p.pointer[0] = {cx - POINTER, edge};
        p.pointer[1] = {cx, tip};
        p.pointer[2] = {cx + POINTER, edge};
        return p;
    }
    // The room on each side runs from the icon's reach to the screen margin. Near an edge either
    // room can be negative.
    const double rightRoom = right - (iconX + REACH);
    const double leftRoom = (iconX - REACH) - left;
    if (own.width <= rightRoom) {
        p.side = Side::RIGHT;
    } else if (own.width <= leftRoom) {
        p.side = Side::LEFT;
    } else {
        // Neither side holds the own-size text, so the roomier side is taken, RIGHT on a tie.
        // fitSize then shrinks or cuts the text there.
        p.side = rightRoom >= leftRoom ? Side::RIGHT : Side::LEFT;
    }
    p.fit = fitSize(layout, TEXT_SIZE, TEXT_SCALE, p.side == Side::RIGHT ? rightRoom : leftRoom, bottom - top);
    const double w = p.fit.extent.width;
    const double h = p.fit.extent.height;
    const Spot home{p.side == Side::RIGHT ? iconX + REACH : iconX - REACH - w, iconY - h / 2};
    // Only y is clamped; x stays at the chosen side's reach from the icon.
    p.at = {home.x, clampTo(home.y, top, bottom - h)};
    // A LEFT label counts as moved even when it has not slid, since RIGHT is this anchor's own
    // side.
    p.moved = p.side != Side::RIGHT || !same(p.at.y, home.y);
    const double cy = h > 2 * POINTER ? clampTo(iconY, p.at.y + POINTER, p.at.y + h - POINTER) : p.at.y + h / 2;
    // The pointer's base sits on the bubble edge facing the icon, with its tip one pointer length
    // nearer the icon.
    const double edge = p.side == Side::RIGHT ? p.at.x - BUBBLE : p.at.x + w + BUBBLE;
    const double tip = p.side == Side::RIGHT ? edge - POINTER : edge + POINTER;
    p.pointer[0] = {edge, cy - POINTER};
    p.pointer[1] = {tip, cy};
    p.pointer[2] = {edge, cy + POINTER};
    return p;
}

}  // namespace velmora::fit
