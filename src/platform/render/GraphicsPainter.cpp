/*
 * Replays a recorded list of drawing items onto a Cairo context. `paint` walks the items in order
 * and sends each vector path to `paintPath`, which traces its segments, fills them and then
 * strokes them. Each SVG item goes to `picture`, which builds an `SvgPicture` from the document's
 * XML on first use and stores it in the document's render-cache slot for later frames. Fills use
 * the even-odd rule and take either a solid colour or a bitmap pattern. After each path the
 * context is left with no current path.
 */
#include "platform/render/GraphicsPainter.hpp"

#include <cmath>

#include "platform/display/BitmapData.hpp"
#include "platform/render/SvgPicture.hpp"
#include "platform/svg/SvgDocument.hpp"

namespace platform::render {

namespace {

// Unpacks 0xRRGGBB into channels from 0 to 1, and ignores the bits above 24; for example, 0xFF8000
// gives 1.0, about 0.502 and 0.0.
void setColour(cairo_t* cr, std::uint32_t color, double alpha) {
    cairo_set_source_rgba(cr, double((color >> 16) & 0xFF) / 255.0, double((color >> 8) & 0xFF) / 255.0,
                          double(color & 0xFF) / 255.0, alpha);
}

void tracePath(cairo_t* cr, const std::vector<display::PathSegment>& segments) {
    using Kind = display::PathSegment::Kind;
    cairo_new_path(cr);
    // The last end point is kept because converting a quadratic curve needs its start point, and
    // Cairo is handed only the cubic.
    double px = 0;
    double py = 0;
    for (const display::PathSegment& s : segments) {
        switch (s.kind) {
            case Kind::MoveTo:
                cairo_move_to(cr, s.x, s.y);
                break;
            case Kind::LineTo:
                cairo_line_to(cr, s.x, s.y);
                break;
            // Each cubic control point lies 2/3 of the way from an end point toward the quadratic
            // control point. For example, going from (0,0) to (3,0) with control (3,3) gives the
            // cubic controls (2,2) and (3,2).
            case Kind::QuadTo:
                // Cairo has cubic curves only; this cubic is the same curve.
                cairo_curve_to(cr, px + 2.0 / 3.0 * (s.c1x - px), py + 2.0 / 3.0 * (s.c1y - py),
                               s.x + 2.0 / 3.0 * (s.c1x - s.x), s.y + 2.0 / 3.0 * (s.c1y - s.y), s.x, s.y);
                break;
            case Kind::CubicTo:
                cairo_curve_to(cr, s.c1x, s.c1y, s.c2x, s.c2y, s.x, s.y);
                break;
            case Kind::Close:
                cairo_close_path(cr);
                break;
        }
        // A close moves Cairo's current point back to the start of the subpath, so that point is
        // read back and becomes the start of the next segment.
        if (s.kind != Kind::Close) {
            px = s.x;
            py = s.y;
        } else if (cairo_has_current_point(cr)) {
            cairo_get_current_point(cr, &px, &py);
        }
    }
}

}  // namespace

SvgPicture& GraphicsPainter::picture(const svg::SvgDocument& document) {
    std::shared_ptr<void>& slot = document.renderCache();
    // The picture is built only when the slot is empty, so later calls for the same document
    // return the picture already built.
    if (!slot) slot = std::make_shared<SvgPicture>(document.toXml(), "document " + std::to_string(document.version()));
    return *static_cast<SvgPicture*>(slot.get());
}

void GraphicsPainter::paintPath(cairo_t* cr, const display::GraphicsPath& path) {
    if (path.segments.empty()) return;
    bool fill = path.fill.has_value();
    // A line at zero alpha counts as no line, and a path with neither a fill nor a visible line
    // returns before anything is traced.
    bool line = path.line && path.line->alpha > 0;
    if (!fill && !line) return;
    tracePath(cr, path.segments);
    if (fill) {
        const display::FillStyle& f = *path.fill;
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        if (f.bitmap && f.bitmap->surface()) {
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(f.bitmap->surface());
            cairo_matrix_t m;
            cairo_matrix_init(&m, f.matrix.a, f.matrix.b, f.matrix.c, f.matrix.d, f.matrix.tx, f.matrix.ty);
            // The fill matrix maps bitmap pixels into user space, but a Cairo pattern matrix maps
            // the other way, so it is inverted; a singular matrix leaves the pattern at identity.
            if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(pattern, &m);
            cairo_pattern_set_extend(pattern, f.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(pattern, f.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
            cairo_set_source(cr, pattern);
            cairo_pattern_destroy(pattern);
        } else {
            setColour(cr, f.color, f.alpha);
        }
        // The path is kept after the fill so that the stroke below can reuse it.
        if (line) {
            cairo_fill_preserve(cr);
        } else {
            cairo_fill(cr);
        }
    }
    if (line) {
        const display::LineStyle& l = *path.line;
        double width = l.thickness;
        // This test also catches negative and NaN thickness. One device pixel is converted to user
        // units: under a scale of 2 the width becomes 0.5.
        if (!(width > 0)) {
            // Thickness 0 is a hairline: one pixel whatever the scale.
            double dx = 1;
            double dy = 0;
            cairo_device_to_user_distance(cr, &dx, &dy);
            width = std::hypot(dx, dy);
        }
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColour(cr, l.color, l.alpha);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

void GraphicsPainter::paint(cairo_t* cr, const display::Graphics& graphics) {
    for (const display::GraphicsItem& item : graphics.items()) {
        if (const auto* path = std::get_if<display::GraphicsPath>(&item)) {
            paintPath(cr, *path);
        } else if (const auto* art = std::get_if<display::GraphicsSvg>(&item)) {
            if (art->document) {
                // Save and restore keep the SVG's drawing state from leaking into the items after
                // it; a null document is skipped.
                cairo_save(cr);
                picture(*art->document).draw(cr);
                cairo_restore(cr);
            }
        }
    }
}

}  // namespace platform::render
