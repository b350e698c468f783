/*
 * Adapts text fields to the typesetter: blockFor turns a field's text, format and cut into a
 * TextBlock with unset format values defaulted, and both measure and drawField lay out that block.
 */
#include "platform/text/PangoTextEngine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/TextField.hpp"
#include "platform/text/HtmlMarkup.hpp"

namespace platform::text {

const std::shared_ptr<PangoTextEngine>& PangoTextEngine::shared() {
    // A function-local static, made on the first call; every caller gets the same engine.
    static const std::shared_ptr<PangoTextEngine> engine = std::make_shared<PangoTextEngine>();
    return engine;
}

TextBlock PangoTextEngine::blockFor(const display::TextField& field, double wrapWidth) {
    TextBlock b;
    b.markup = field.isHtml() ? HtmlMarkup::fromHtml(field.source()) : HtmlMarkup::fromPlain(field.source());
    const display::TextFormat& f = field.format();
    b.font = f.font.value_or("");
    b.size = f.size.value_or(12);
    b.color = f.color.value_or(0x000000);
    b.bold = f.bold.value_or(false);
    b.italic = f.italic.value_or(false);
    b.underline = f.underline.value_or(false);
    // A width of 0 or below becomes -1, the block's sign for no wrapping.
    b.wrapWidth = wrapWidth > 0 ? wrapWidth : -1;
    // An infinite cut means never cut (-1); a negative finite one is clamped to 0.
    b.cutWidth = std::isfinite(field.cutWidth()) ? std::max(0.0, field.cutWidth()) : -1;
    b.cutHeight = std::isfinite(field.cutHeight()) ? std::max(0.0, field.cutHeight()) : -1;
    return b;
}

display::TextMetrics PangoTextEngine::measure(const display::TextField& field, double wrapWidth) {
    const TextExtent e = measure(blockFor(field, wrapWidth));
    return {e.width, e.height, e.cut};
}

void PangoTextEngine::drawField(cairo_t* cr, const display::TextField& field) const {
    double g = display::TextField::GUTTER;
    // The wrap width leaves a gutter on each side; a box no wider than two gutters gives 0, which
    // blockFor turns into no wrapping.
    double wrap = field.wordWrap() ? std::max(0.0, field.boxWidth() - 2 * g) : 0;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, field.boxWidth(), field.boxHeight());
    cairo_clip(cr);
    draw(cr, blockFor(field, wrap), g, g);
    cairo_restore(cr);
}

}  // namespace platform::text
