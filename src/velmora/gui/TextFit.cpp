#include "velmora/gui/TextFit.hpp"

#include <limits>

namespace velmora::gui {

namespace {
// The size a text of the text engine has when its format names none.
constexpr double UNSET_SIZE = 12;
constexpr double WHOLE = std::numeric_limits<double>::infinity();
}  // namespace

fit::Layout fieldLayout(platform::display::TextField& field) {
    return [&field](double size, const std::optional<fit::Extent>& cutTo) {
        platform::display::TextFormat format;
        format.size = size;
        field.setTextFormat(format);
        constexpr double gutters = 2 * platform::display::TextField::GUTTER;
        // The field's cut is its room in its own units, without the gutters.
        if (cutTo) {
            field.setCut(cutTo->width / field.scaleX() - gutters, cutTo->height / field.scaleY() - gutters);
        } else if (field.cutWidth() != WHOLE || field.cutHeight() != WHOLE) {
            field.setCut(WHOLE, WHOLE);
        }
        return fit::Extent{field.width(), field.height()};
    };
}

fit::Fit fitText(platform::display::TextField& field, double maxWidth, double maxHeight) {
    const double size = field.format().size.value_or(UNSET_SIZE);
    // A text that fits keeps its format as it is.
    if (field.width() <= maxWidth && field.height() <= maxHeight && field.cutWidth() == WHOLE &&
        field.cutHeight() == WHOLE) {
        return {size, false, false, {field.width(), field.height()}, {maxWidth, maxHeight}};
    }
    return fit::fitSize(fieldLayout(field), size, field.scaleY(), maxWidth, maxHeight);
}

}  // namespace velmora::gui
