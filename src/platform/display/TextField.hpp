#pragma once

#include <limits>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/TextFormat.hpp"
#include "platform/display/TextLayoutEngine.hpp"

namespace platform::display {

enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

// A text box. Its content is the box (0, 0, boxWidth, boxHeight) in its own
// space, and the whole box takes hits. Sizes come from the installed
// TextLayoutEngine and are exact right after every change.
//
// width()/height() give the displayed size (scale included), like any display
// object. setWidth()/setHeight() set the box itself, in the field's own units,
// so a field at scale 1.5 wrapped at a displayed 300 gets setWidth(200).
// With autoSize the box follows the text plus a 2-unit gutter on each side;
// with wordWrap only the height follows.
class TextField : public DisplayObject {
public:
    static constexpr double GUTTER = 2;

    TextField();

    // Plain text: "\n" and "\r\n" break lines.
    std::string text() const;
    void setText(std::string text);
    // The small HTML subset the text engine understands.
    const std::string& htmlText() const { return isHtml_ ? source_ : emptyHtml(); }
    void setHtmlText(std::string html);
    bool isHtml() const { return isHtml_; }
    // The text as last set, plain or HTML.
    const std::string& source() const { return source_; }

    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    // Applies to text set afterwards.
    void setDefaultTextFormat(const TextFormat& f);
    // Applies to the current text (the whole of it); setting new text returns
    // to the default format.
    void setTextFormat(const TextFormat& f);
    // The format in effect for the current text.
    const TextFormat& format() const { return format_; }

    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v);

    void setWidth(double v) override;
    void setHeight(double v) override;
    // The box in own units.
    double boxWidth() const;
    double boxHeight() const;
    // The laid-out text, without gutters.
    double textWidth() const;
    double textHeight() const;

    // Cuts the text where its layout would pass `width` (a field on one line)
    // or `height` (a field that wraps), in the field's own units without the
    // gutters: the text engine leaves out what does not fit and ends what it
    // keeps in an ellipsis. Infinity leaves the text whole, as does setting a
    // new text.
    void setCut(double width, double height);
    double cutWidth() const { return cutWidth_; }
    double cutHeight() const { return cutHeight_; }
    // Some of the text is left out for the ellipsis.
    bool isCut() const;

    bool hitTestContent(double localX, double localY) const override;

protected:
    bool contentBounds(bool strokes, geom::Rectangle& out) const override;

private:
    static constexpr double kWhole = std::numeric_limits<double>::infinity();
    static const std::string& emptyHtml();
    void relayout();
    void ensureLayout() const;

    std::string source_;
    bool isHtml_ = false;
    TextFormat defaultFormat_;
    TextFormat format_;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::NONE;
    bool wordWrap_ = false;
    bool selectable_ = true;
    bool embedFonts_ = false;
    double cutWidth_ = kWhole;
    double cutHeight_ = kWhole;
    // Box and text sizes; kept current by relayout().
    mutable double boxWidth_ = 100;
    mutable double boxHeight_ = 100;
    mutable TextMetrics metrics_;
    mutable std::uint64_t engineGeneration_ = ~std::uint64_t{0};
};

}  // namespace platform::display
