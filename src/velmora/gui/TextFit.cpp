#include "velmora/gui/TextFit.hpp"

namespace velmora::gui {

namespace {
// Halvings of the size: the fit found is within 1/1024 of the largest that
// fits, in ten layouts of the text.
constexpr int STEPS = 10;
// The size a text of the text engine has when its format names none.
constexpr double UNSET_SIZE = 12;
}  // namespace

void fitText(platform::display::TextField& field, double maxWidth, double maxHeight) {
    const auto fits = [&] { return field.width() <= maxWidth && field.height() <= maxHeight; };
    if (fits()) return;
    const double size = field.format().size.value_or(UNSET_SIZE);
    const auto setScale = [&](double scale) {
        platform::display::TextFormat smaller;
        smaller.size = size * scale;
        field.setTextFormat(smaller);
    };
    // Scales of the size known to fit and known not to.
    double fitting = 0;
    double over = 1;
    for (int step = 0; step < STEPS; ++step) {
        const double middle = (fitting + over) / 2;
        setScale(middle);
        (fits() ? fitting : over) = middle;
    }
    // Nothing tried fits (a room too small for any text): the smallest tried.
    setScale(fitting > 0 ? fitting : over);
}

}  // namespace velmora::gui
