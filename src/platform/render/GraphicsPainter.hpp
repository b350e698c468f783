#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/display/Graphics.hpp"

namespace platform::svg {
class SvgDocument;
}

namespace platform::render {

class SvgPicture;

// Replays recorded vector drawing onto a Cairo context: fills (even-odd),
// lines and SVG art. Each SVG document gets its librsvg handle once, kept
// while the document lives.
class GraphicsPainter {
public:
    void paint(cairo_t* cr, const display::Graphics& graphics);
    // The drawable form of a document (built on first use).
    std::shared_ptr<SvgPicture> picture(const std::shared_ptr<const svg::SvgDocument>& document);

private:
    void paintPath(cairo_t* cr, const display::GraphicsPath& path);

    struct Entry {
        std::weak_ptr<const svg::SvgDocument> document;
        std::shared_ptr<SvgPicture> picture;
    };
    std::map<std::uint64_t, Entry> pictures_;
    std::size_t sweepAt_ = 64;
};

}  // namespace platform::render
