#pragma once

#include <cairo.h>

#include <memory>

#include "platform/display/TextLayoutEngine.hpp"
#include "platform/text/Typesetter.hpp"

namespace platform::display {
class TextField;
}

namespace platform::text {

// The text fields' engine: each field is set by the typesetter as the block
// its text and format make.
class PangoTextEngine : public Typesetter, public display::TextLayoutEngine {
public:
    // One engine for the whole run, shared by the window and by every
    // headless driver, so fonts are registered and scanned once.
    static const std::shared_ptr<PangoTextEngine>& shared();

    using Typesetter::measure;

    // Text fields: the field's text, format and cut as a block; `wrapWidth`
    // 0 means no wrapping.
    static TextBlock blockFor(const display::TextField& field, double wrapWidth);
    display::TextMetrics measure(const display::TextField& field, double wrapWidth) override;
    // Draws the field's box content in the field's own space: the text
    // inside the gutter, clipped to the box.
    void drawField(cairo_t* cr, const display::TextField& field) const;
};

}  // namespace platform::text
