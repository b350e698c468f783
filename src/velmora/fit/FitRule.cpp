/*
 * Finds the format size at which a text fits a box. It tries the designed size first, then the
 * floor, and between them halves the gap through the layout function. The layout's last call
 * always matches the returned fit.
 */
#include "velmora/fit/FitRule.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::fit {

namespace {

// A scale that is zero, negative, NaN or infinite counts as 1, so the divisions below never blow
// up or change sign.
double shownScale(double scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

}  // namespace

// Example: designed 48 at scale 1.5 gives min(48, 16 / 1.5 ≈ 10.67) ≈ 10.67. Designed 8 at scale 1
// stays 8: a text is never enlarged to reach the floor.
double floorSize(double designed, double scale) {
    return std::min(designed, MIN_TEXT_SIZE / shownScale(scale));
}

Fit fitSize(const Layout& layout, double designed, double scale, double maxWidth, double maxHeight) {
    const auto fits = [&](const Extent& e) { return e.width <= maxWidth && e.height <= maxHeight; };
    const Extent room{std::max(0.0, maxWidth), std::max(0.0, maxHeight)};
    Fit fit{designed, false, false, layout(designed, std::nullopt), room};
    if (fits(fit.extent)) return fit;

    const double floor = floorSize(designed, scale);
    fit.size = floor;
    // When the floor equals the designed size (a text already at or under the floor), shrunk stays
    // false and the text goes straight to the cut below.
    fit.shrunk = floor < designed;
    fit.extent = layout(floor, std::nullopt);
    if (!fits(fit.extent)) {
        fit.cut = true;
        fit.extent = layout(floor, room);
        return fit;
    }
    // Sizes known to fit and known not to, halved until they are one step
    // apart.
    double fitting = floor;
    double over = designed;
    const double step = FIT_STEP / shownScale(scale);
    bool lastFits = true;
    // Example: designed 48 at scale 1 gives floor 16 and step 1/32; the gap of 32 halves ten times
    // to 1/32, where the loop stops.
    while (over - fitting > step) {
        const double middle = (fitting + over) / 2;
        const Extent e = layout(middle, std::nullopt);
        lastFits = fits(e);
        if (lastFits) {
            fitting = middle;
            fit.extent = e;
        } else {
            over = middle;
        }
    }
    fit.size = fitting;
    // fit.extent already holds the fitting size's box; this layout only makes the layout's last
    // call match the returned size after a failed final try.
    if (!lastFits) fit.extent = layout(fitting, std::nullopt);
    return fit;
}

}  // namespace velmora::fit
