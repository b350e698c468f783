#pragma once

#include <cairo.h>

#include "platform/display/Graphics.hpp"

namespace platform::svg {
class SvgDocument;
}

namespace platform::render {

class SvgPicture;

// Replays recorded vector drawing onto a Cairo context: fills (even-odd),
// lines and SVG art. Each SVG document gets its librsvg handle once, kept
// in the document's render-cache slot: owner, the document; key, the
// document itself (documents never change); it dies with the document.
class GraphicsPainter {
public:
    void paint(cairo_t* cr, const display::Graphics& graphics);
    // The drawable form of a document (built on first use).
    static SvgPicture& picture(const svg::SvgDocument& document);

private:
    void paintPath(cairo_t* cr, const display::GraphicsPath& path);
};

}  // namespace platform::render
