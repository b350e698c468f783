#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/geom/Matrix.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform::svg {
class SvgDocument;
}

namespace platform::display {

class BitmapData;

// One segment of a recorded path. Curves from drawCircle, drawEllipse and
// drawRoundRect are cubic; curveTo records quadratic ones.
struct PathSegment {
    enum class Kind { MoveTo, LineTo, QuadTo, CubicTo, Close };
    Kind kind = Kind::MoveTo;
    double x = 0;  // end point
    double y = 0;
    double c1x = 0;  // first control point (QuadTo, CubicTo)
    double c1y = 0;
    double c2x = 0;  // second control point (CubicTo)
    double c2y = 0;
};

struct FillStyle {
    std::uint32_t color = 0;  // 0xRRGGBB
    double alpha = 1;
    // A bitmap fill paints `bitmap` through `matrix` instead of the colour.
    std::shared_ptr<BitmapData> bitmap;
    geom::Matrix matrix;
    bool repeat = true;
    bool smooth = true;
};

struct LineStyle {
    double thickness = 0;
    std::uint32_t color = 0;
    double alpha = 1;  // a line of alpha 0 draws nothing but still has bounds
};

// A run of path segments under one fill and one line style. Fill with the
// even-odd rule (subpaths closed for the fill), then stroke. A path with
// neither fill nor line paints nothing and is never hit, but counts in bounds.
struct GraphicsPath {
    std::optional<FillStyle> fill;
    std::optional<LineStyle> line;
    std::vector<PathSegment> segments;
};

// An SVG document drawn at natural size with its top-left at the origin.
struct GraphicsSvg {
    std::shared_ptr<const svg::SvgDocument> document;
};

using GraphicsItem = std::variant<GraphicsPath, GraphicsSvg>;

// A recorded list of vector drawing, replayed by the renderer and used for
// bounds and hit tests. Style changes (beginFill, endFill, lineStyle) close
// the current run, so separate fills stay separate; replay items() in order,
// later ones on top. A lineStyle call in the middle of a fill therefore ends
// that fill's shape too: set the line style before beginFill.
class Graphics {
public:
    explicit Graphics(std::function<void()> onChange = {});

    void clear();
    void beginFill(std::uint32_t color, double alpha = 1);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const geom::Matrix& matrix = {}, bool repeat = true,
                         bool smooth = true);
    void endFill();
    // No argument (or NaN thickness) turns lines off.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), std::uint32_t color = 0,
                   double alpha = 1);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic curve through control (cx, cy) to (x, y).
    void curveTo(double cx, double cy, double x, double y);
    void drawRect(double x, double y, double width, double height);
    // ellipseWidth/ellipseHeight are the corner ellipse's diameters (10 = radius 5);
    // ellipseHeight defaults to ellipseWidth.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    // Draws a parsed SVG document at its natural size and origin; null draws nothing.
    void drawSvg(std::shared_ptr<const svg::SvgDocument> document);

    // The recorded items, the run still open included.
    const std::vector<GraphicsItem>& items() const;
    bool empty() const { return items().empty(); }

    // Bounds of everything recorded, unfilled shapes included; `strokes` adds
    // half the line thickness. False when nothing is recorded.
    bool bounds(bool strokes, geom::Rectangle& out) const;
    // True when (x, y) lies in a filled area (even-odd within each fill) or on
    // opaque SVG art.
    bool hitTest(double x, double y) const;

private:
    void flush();
    void record(const PathSegment& s);
    void changed();

    std::function<void()> onChange_;
    std::vector<GraphicsItem> done_;
    GraphicsPath open_;
    mutable std::vector<GraphicsItem> view_;
    mutable bool viewValid_ = false;
    double penX_ = 0;
    double penY_ = 0;
    double startX_ = 0;
    double startY_ = 0;
};

}  // namespace platform::display
