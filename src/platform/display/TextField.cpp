/*
 * Keeps a text box's size in step with its text. Each setter stores its value and calls
 * relayout(), which forces a fresh measure by the installed TextLayoutEngine, applies autoSize and
 * holds a centred or right edge in place. Size getters go through ensureLayout(), which measures
 * again only when the engine generation has changed, so installing an engine updates fields on
 * their next read.
 */
#include "platform/display/TextField.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/display/HtmlText.hpp"

namespace platform::display {

TextField::TextField() {
    // Measures at once so the metrics are valid from construction; with the default autoSize NONE
    // the box stays 100 by 100.
    relayout();
}

const std::string& TextField::emptyHtml() {
    static const std::string empty;
    return empty;
}

std::string TextField::text() const {
    return isHtml_ ? htmlToPlain(source_) : source_;
}

void TextField::setText(std::string text) {
    source_ = std::move(text);
    isHtml_ = false;
    format_ = defaultFormat_;
    cutWidth_ = cutHeight_ = kWhole;
    relayout();
}

void TextField::setHtmlText(std::string html) {
    source_ = std::move(html);
    isHtml_ = true;
    format_ = defaultFormat_;
    cutWidth_ = cutHeight_ = kWhole;
    relayout();
}

void TextField::setCut(double width, double height) {
    // NaN cuts nothing.
    cutWidth_ = width >= 0 ? width : (width < 0 ? 0.0 : kWhole);
    cutHeight_ = height >= 0 ? height : (height < 0 ? 0.0 : kWhole);
    relayout();
}

bool TextField::isCut() const {
    ensureLayout();
    return metrics_.cut;
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
    defaultFormat_ = f;
    // The current text keeps its format, but an empty field shows the new
    // default at once (its line height depends on it).
    if (source_.empty()) format_ = defaultFormat_;
    relayout();
}

void TextField::setTextFormat(const TextFormat& f) {
    format_ = format_.merged(f);
    relayout();
}

void TextField::setAutoSize(TextFieldAutoSize a) {
    autoSize_ = a;
    relayout();
}

void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    relayout();
}

void TextField::setEmbedFonts(bool v) {
    embedFonts_ = v;
    relayout();
}

void TextField::setWidth(double v) {
    if (!std::isfinite(v)) return;
    boxWidth_ = std::max(0.0, v);
    relayout();
}

void TextField::setHeight(double v) {
    if (!std::isfinite(v)) return;
    boxHeight_ = std::max(0.0, v);
    relayout();
}

double TextField::boxWidth() const {
    ensureLayout();
    return boxWidth_;
}

double TextField::boxHeight() const {
    ensureLayout();
    return boxHeight_;
}

double TextField::textWidth() const {
    ensureLayout();
    return metrics_.width;
}

double TextField::textHeight() const {
    ensureLayout();
    return metrics_.height;
}

void TextField::ensureLayout() const {
    if (engineGeneration_ == TextLayoutEngine::generation()) return;
    engineGeneration_ = TextLayoutEngine::generation();
    // The wrap width is the box less both gutters, clamped at 0, and 0 means no wrapping: a
    // wrapping box 100 wide measures at 96, while one 3 wide does not wrap at all.
    double wrap = wordWrap_ ? std::max(0.0, boxWidth_ - 2 * GUTTER) : 0;
    metrics_ = TextLayoutEngine::current().measure(*this, wrap);
    if (autoSize_ != TextFieldAutoSize::NONE) {
        // This replaces any width given to setWidth() while autoSize is on and the field does not
        // wrap.
        if (!wordWrap_) boxWidth_ = metrics_.width + 2 * GUTTER;
        boxHeight_ = metrics_.height + 2 * GUTTER;
    }
}

void TextField::relayout() {
    double oldWidth = boxWidth_;
    // Invalidates the cached generation so ensureLayout() measures even when the engine has not
    // changed.
    engineGeneration_ = ~std::uint64_t{0};
    ensureLayout();
    // Centred and right-aligned fields keep their centre or right edge.
    if (!wordWrap_ && boxWidth_ != oldWidth) {
        // The shift is in displayed units. At scaleX 2, a box growing from 100 to 140 moves a
        // CENTER field 40 left and a RIGHT field 80 left; LEFT and NONE stay put.
        double grow = (boxWidth_ - oldWidth) * scaleX();
        if (autoSize_ == TextFieldAutoSize::CENTER) setX(x() - grow / 2);
        if (autoSize_ == TextFieldAutoSize::RIGHT) setX(x() - grow);
    }
    contentChanged();
}

bool TextField::hitTestContent(double localX, double localY) const {
    // The box is half-open: a point on the right or bottom edge misses.
    return localX >= 0 && localY >= 0 && localX < boxWidth() && localY < boxHeight();
}

// The strokes flag does not change the result.
bool TextField::contentBounds(bool, geom::Rectangle& out) const {
    out = {0, 0, boxWidth(), boxHeight()};
    return true;
}

}  // namespace platform::display
