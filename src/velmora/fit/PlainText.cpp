#include "velmora/fit/PlainText.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/TextField.hpp"
#include "platform/text/HtmlMarkup.hpp"
#include "platform/text/Typesetter.hpp"

namespace velmora::fit {

namespace {

// Only the gutter of a text field is read here: its box is its text with
// this much on each side.
constexpr double GUTTER = platform::display::TextField::GUTTER;

platform::text::TextBlock blockOf(const std::string& family, const std::string& text, double size, double scale,
                                  const std::optional<Extent>& cutTo) {
    platform::text::TextBlock block;
    block.markup = platform::text::HtmlMarkup::fromPlain(text);
    block.font = family;
    block.size = size;
    // A field's cut is its room in its own units, without the gutters.
    if (cutTo && std::isfinite(cutTo->width)) block.cutWidth = std::max(0.0, cutTo->width / scale - 2 * GUTTER);
    return block;
}

}  // namespace

PlainText::PlainText(const platform::text::Typesetter& typesetter, std::string family, std::string text, double scale)
    : typesetter(&typesetter), family(std::move(family)), text(std::move(text)), scale(scale) {}

Extent PlainText::operator()(double size, const std::optional<Extent>& cutTo) const {
    const auto e = typesetter->measure(blockOf(family, text, size, scale, cutTo));
    return {(e.width + 2 * GUTTER) * scale, (e.height + 2 * GUTTER) * scale};
}

std::string PlainText::shown(double size, const std::optional<Extent>& cutTo) const {
    return typesetter->shownText(blockOf(family, text, size, scale, cutTo));
}

}  // namespace velmora::fit
