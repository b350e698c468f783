/*
 * Records vector drawing calls as a list of items and answers bounds and hit tests from that
 * record. Drawing calls add segments to one open path run that holds the current fill and line
 * style. Style changes and drawSvg first flush that run into the finished list, so each run keeps
 * a single style. Every change invalidates the cached view and calls the owner's callback, and
 * items() rebuilds that view lazily as the finished list plus the open run. Bounds walk the
 * segments and include quadratic extremes; hit tests reject points outside the control-point box
 * before flattening curves for an even-odd crossing test.
 */
#include "platform/display/Graphics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/svg/SvgDocument.hpp"

namespace platform::display {

namespace {

// Control-point distance for a quarter ellipse drawn with one cubic curve.
constexpr double KAPPA = 0.5522847498307936;

using Kind = PathSegment::Kind;

// Sets only kind and end point; the control points stay zero, and kinds that have no control
// points ignore them.
PathSegment segment(Kind kind, double x, double y) {
    PathSegment s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    return s;
}

// Arguments follow the order a cubic is traced: first control, second control, then the point it
// lands on.
PathSegment cubic(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    PathSegment s = segment(Kind::CubicTo, x, y);
    s.c1x = c1x;
    s.c1y = c1y;
    s.c2x = c2x;
    s.c2y = c2y;
    return s;
}

// The first point sets all four edges, so a builder that saw no point (has false) never reports a
// box around the origin.
struct BoundsBuilder {
    bool has = false;
    double l = 0, t = 0, r = 0, b = 0;
    void add(double x, double y) {
        if (!has) {
            l = r = x;
            t = b = y;
            has = true;
            return;
        }
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
    }
    // Example: points (0,0) and (10,4) with grow 2 give x -2, y -2, width 14, height 8.
    geom::Rectangle rect(double grow) const { return {l - grow, t - grow, r - l + 2 * grow, b - t + 2 * grow}; }
};

// The extreme of a quadratic curve along one axis, if it lies inside the curve.
void addQuadExtremes(BoundsBuilder& bb, double x0, double y0, const PathSegment& s) {
    // Quadratic Bezier value along one axis at parameter t, from start a, control c and end e.
    auto at = [](double a, double c, double e, double t) {
        return (1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * e;
    };
    // The derivative is zero at t = (x0 - c) / (x0 - 2c + x1); a zero denominator leaves no
    // interior extreme. Example: x0 0, control 10, end 0 gives t 0.5 and an extreme at x 5, not at
    // the control point's 10.
    double denX = x0 - 2 * s.c1x + s.x;
    if (denX != 0) {
        double t = (x0 - s.c1x) / denX;
        // The caller adds the endpoints, so only a t strictly inside (0, 1) adds a point.
        if (t > 0 && t < 1) bb.add(at(x0, s.c1x, s.x, t), at(y0, s.c1y, s.y, t));
    }
    double denY = y0 - 2 * s.c1y + s.y;
    if (denY != 0) {
        double t = (y0 - s.c1y) / denY;
        if (t > 0 && t < 1) bb.add(at(x0, s.c1x, s.x, t), at(y0, s.c1y, s.y, t));
    }
}

// Whether the box around every point of the path, control points included,
// holds (x, y): a curve never leaves it, so a point outside is never inside
// the path, and the path need not be flattened to know.
bool hullHolds(const std::vector<PathSegment>& segments, double x, double y) {
    // Each flag records that some point lies on that side of (x, y) or exactly on it; all four
    // together put (x, y) inside the box.
    bool left = false, right = false, above = false, below = false;
    auto see = [&](double px, double py) {
        left = left || px <= x;
        right = right || px >= x;
        above = above || py <= y;
        below = below || py >= y;
    };
    // A path that does not start with a move starts from the origin.
    if (!segments.empty() && segments.front().kind != Kind::MoveTo) see(0, 0);
    for (const PathSegment& s : segments) {
        see(s.x, s.y);
        if (s.kind == Kind::QuadTo || s.kind == Kind::CubicTo) see(s.c1x, s.c1y);
        if (s.kind == Kind::CubicTo) see(s.c2x, s.c2y);
        // Returns as soon as the box is known to hold the point, without reading the rest.
        if (left && right && above && below) return true;
    }
    return false;
}

// Flattens a path into closed polygons for the even-odd hit test.
std::vector<std::vector<geom::Point>> flatten(const std::vector<PathSegment>& segments) {
    // Each curve becomes 16 straight pieces, so curved edges are hit only to that precision.
    constexpr int STEPS = 16;
    std::vector<std::vector<geom::Point>> polygons;
    geom::Point pen;
    for (const PathSegment& s : segments) {
        switch (s.kind) {
            case Kind::MoveTo:
                // Each move starts a new polygon, and all of a run's polygons are tested together:
                // a rectangle inside another makes a ring.
                polygons.emplace_back();
                polygons.back().push_back({s.x, s.y});
                break;
            case Kind::LineTo:
                // Drawing with no earlier move starts the polygon at the pen, which is the origin
                // at first.
                if (polygons.empty()) polygons.push_back({pen});
                polygons.back().push_back({s.x, s.y});
                break;
            case Kind::QuadTo:
                if (polygons.empty()) polygons.push_back({pen});
                for (int i = 1; i <= STEPS; ++i) {
                    double t = double(i) / STEPS, u = 1 - t;
                    // Points run from t = 1/16 to 1; t = 0 is the pen, already the polygon's last
                    // point.
                    polygons.back().push_back({u * u * pen.x + 2 * u * t * s.c1x + t * t * s.x,
                                               u * u * pen.y + 2 * u * t * s.c1y + t * t * s.y});
                }
                break;
            case Kind::CubicTo:
                if (polygons.empty()) polygons.push_back({pen});
                for (int i = 1; i <= STEPS; ++i) {
                    double t = double(i) / STEPS, u = 1 - t;
                    polygons.back().push_back(
                        {u * u * u * pen.x + 3 * u * u * t * s.c1x + 3 * u * t * t * s.c2x + t * t * t * s.x,
                         u * u * u * pen.y + 3 * u * u * t * s.c1y + 3 * u * t * t * s.c2y + t * t * t * s.y});
                }
                break;
            case Kind::Close:
                // Opens a fresh polygon at the subpath start, so drawing after a close carries on
                // from there. The closed polygon needs no closing point, because the crossing test
                // wraps from its last point to its first.
                if (!polygons.empty() && !polygons.back().empty()) {
                    geom::Point start = polygons.back().front();
                    polygons.push_back({start});
                }
                break;
        }
        // After a close the pen returns to the subpath start; every other kind moves it to the
        // segment's end point.
        if (s.kind == Kind::Close) {
            if (!polygons.empty() && !polygons.back().empty()) pen = polygons.back().front();
        } else {
            pen = {s.x, s.y};
        }
    }
    return polygons;
}

// Casts a ray to the right of (x, y) and toggles on each edge it crosses, over all polygons
// together. Polygons with fewer than three points enclose nothing and are skipped.
bool evenOddContains(const std::vector<std::vector<geom::Point>>& polygons, double x, double y) {
    bool inside = false;
    for (const auto& poly : polygons) {
        std::size_t n = poly.size();
        if (n < 3) continue;
        // j trails i and starts at the last index, so the edge from the last point back to the
        // first is tested too.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const geom::Point& a = poly[i];
            const geom::Point& b = poly[j];
            // This half-open test counts a vertex at exactly height y for only one of its two
            // edges, and it excludes horizontal edges, so the division below never divides by
            // zero.
            if ((a.y > y) != (b.y > y)) {
                // The x where this edge crosses the horizontal line through y.
                double cross = (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x;
                if (x < cross) inside = !inside;
            }
        }
    }
    return inside;
}

}  // namespace

Graphics::Graphics(std::function<void()> onChange) : onChange_(std::move(onChange)) {}

// Every mutation ends here, so items() rebuilds on its next read and the owner hears of the
// change.
void Graphics::changed() {
    viewValid_ = false;
    if (onChange_) onChange_();
}

// Moves a copy of the open run to the finished list if it has segments, then empties it but keeps
// its fill and line style for the next run.
void Graphics::flush() {
    if (!open_.segments.empty()) done_.push_back(open_);
    open_.segments.clear();
}

void Graphics::record(const PathSegment& s) {
    open_.segments.push_back(s);
    changed();
}

void Graphics::clear() {
    done_.clear();
    // Styles are reset too: after clear() nothing is filled or stroked until beginFill or
    // lineStyle is called again.
    open_ = GraphicsPath{};
    penX_ = penY_ = startX_ = startY_ = 0;
    changed();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    flush();
    FillStyle f;
    // Only the low 24 bits count as colour: 0x12345678 keeps 0x345678. Alpha is clamped to 0..1,
    // so 1.5 becomes 1 and NaN becomes 0.
    f.color = color & 0xFFFFFF;
    f.alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
    open_.fill = f;
    changed();
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const geom::Matrix& matrix, bool repeat,
                               bool smooth) {
    flush();
    FillStyle f;
    f.bitmap = std::move(bitmap);
    f.matrix = matrix;
    f.repeat = repeat;
    f.smooth = smooth;
    open_.fill = f;
    changed();
}

void Graphics::endFill() {
    flush();
    // Only the fill is dropped; the line style carries on into later runs.
    open_.fill.reset();
    changed();
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha) {
    flush();
    if (std::isnan(thickness)) {
        open_.line.reset();
    } else {
        LineStyle l;
        // Negative thickness becomes 0; only NaN turns lines off.
        l.thickness = std::max(0.0, thickness);
        l.color = color & 0xFFFFFF;
        l.alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
        open_.line = l;
    }
    changed();
}

// Does not flush, so later shapes join this run as further subpaths under the same even-odd fill.
void Graphics::moveTo(double x, double y) {
    penX_ = startX_ = x;
    penY_ = startY_ = y;
    record(segment(Kind::MoveTo, x, y));
}

void Graphics::lineTo(double x, double y) {
    // Drawing into an empty run first records a move to the current pen, so a run begun after a
    // flush starts at the right point.
    if (open_.segments.empty()) open_.segments.push_back(segment(Kind::MoveTo, penX_, penY_));
    penX_ = x;
    penY_ = y;
    record(segment(Kind::LineTo, x, y));
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    if (open_.segments.empty()) open_.segments.push_back(segment(Kind::MoveTo, penX_, penY_));
    // The control point goes in c1; a QuadTo has no second control point.
    PathSegment s = segment(Kind::QuadTo, x, y);
    s.c1x = cx;
    s.c1y = cy;
    penX_ = x;
    penY_ = y;
    record(s);
}

// Pushes all five segments directly and signals one change instead of five. Like moveTo it does
// not flush, so the rectangle joins the open run.
void Graphics::drawRect(double x, double y, double w, double h) {
    open_.segments.push_back(segment(Kind::MoveTo, x, y));
    open_.segments.push_back(segment(Kind::LineTo, x + w, y));
    open_.segments.push_back(segment(Kind::LineTo, x + w, y + h));
    open_.segments.push_back(segment(Kind::LineTo, x, y + h));
    // Close carries the start point, so the pen lands back on the first corner.
    open_.segments.push_back(segment(Kind::Close, x, y));
    penX_ = startX_ = x;
    penY_ = startY_ = y;
    changed();
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    // A NaN height selects the default: the corner ellipse is ew wide and ew high.
    if (std::isnan(eh)) eh = ew;
    // Radii are capped at half of each side. Example: width 100, height 40 and ew 60 give rx 30,
    // and ry 30 clamped to 20.
    double rx = std::clamp(ew / 2, 0.0, std::abs(w) / 2);
    double ry = std::clamp(eh / 2, 0.0, std::abs(h) / 2);
    // A zero or negative corner size draws a plain rectangle.
    if (rx <= 0 || ry <= 0) {
        drawRect(x, y, w, h);
        return;
    }
    double r = x + w, b = y + h;
    // Each corner is one cubic whose control points sit kappa times the radius from its ends;
    // radius 10 puts them about 5.52 away.
    double kx = rx * KAPPA, ky = ry * KAPPA;
    auto& seg = open_.segments;
    seg.push_back(segment(Kind::MoveTo, x + rx, y));
    seg.push_back(segment(Kind::LineTo, r - rx, y));
    seg.push_back(cubic(r - rx + kx, y, r, y + ry - ky, r, y + ry));
    seg.push_back(segment(Kind::LineTo, r, b - ry));
    seg.push_back(cubic(r, b - ry + ky, r - rx + kx, b, r - rx, b));
    seg.push_back(segment(Kind::LineTo, x + rx, b));
    seg.push_back(cubic(x + rx - kx, b, x, b - ry + ky, x, b - ry));
    seg.push_back(segment(Kind::LineTo, x, y + ry));
    seg.push_back(cubic(x, y + ry - ky, x + rx - kx, y, x + rx, y));
    seg.push_back(segment(Kind::Close, x + rx, y));
    penX_ = startX_ = x + rx;
    penY_ = startY_ = y;
    changed();
}

void Graphics::drawCircle(double x, double y, double radius) {
    // Example: centre (0,0) with radius 10 becomes the ellipse box (-10, -10, 20, 20).
    drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    // Starts at the rightmost point and draws four quarter arcs, through the bottom, left and top,
    // back to the start.
    double rx = w / 2, ry = h / 2;
    double cx = x + rx, cy = y + ry;
    double kx = rx * KAPPA, ky = ry * KAPPA;
    auto& seg = open_.segments;
    seg.push_back(segment(Kind::MoveTo, cx + rx, cy));
    seg.push_back(cubic(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry));
    seg.push_back(cubic(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy));
    seg.push_back(cubic(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry));
    seg.push_back(cubic(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy));
    seg.push_back(segment(Kind::Close, cx + rx, cy));
    penX_ = startX_ = cx + rx;
    penY_ = startY_ = cy;
    changed();
}

void Graphics::drawSvg(std::shared_ptr<const svg::SvgDocument> document) {
    // A null document records nothing and signals no change.
    if (!document) return;
    // Flushing first keeps earlier drawing beneath the SVG and later drawing above it.
    flush();
    done_.push_back(GraphicsSvg{std::move(document)});
    changed();
}

const std::vector<GraphicsItem>& Graphics::items() const {
    if (!viewValid_) {
        // The view copies the finished items and appends the open run without flushing it, so
        // drawing can continue into the same run.
        view_ = done_;
        if (!open_.segments.empty()) view_.push_back(open_);
        viewValid_ = true;
    }
    return view_;
}

bool Graphics::bounds(bool strokes, geom::Rectangle& out) const {
    bool has = false;
    for (const GraphicsItem& item : items()) {
        geom::Rectangle r;
        if (const auto* svgItem = std::get_if<GraphicsSvg>(&item)) {
            r = svgItem->document->naturalBounds();
        } else {
            const auto& path = std::get<GraphicsPath>(item);
            BoundsBuilder bb;
            double px = 0, py = 0;
            for (const PathSegment& s : path.segments) {
                // A close adds nothing new, because its end point is the subpath start and that
                // point is already counted.
                if (s.kind == Kind::Close) continue;
                if (s.kind == Kind::MoveTo) {
                    // A pen move alone draws nothing: it counts once something follows.
                    px = s.x;
                    py = s.y;
                    continue;
                }
                // Adds the segment's start point as well as its end, so a move followed by a line
                // counts both points.
                bb.add(px, py);
                if (s.kind == Kind::QuadTo) addQuadExtremes(bb, px, py, s);
                // Cubic curves only come from ellipses, whose control points
                // never pass the ellipse's own extent.
                bb.add(s.x, s.y);
                px = s.x;
                py = s.y;
            }
            // A path made only of moves sets no point and is skipped.
            if (!bb.has) continue;
            // Stroked bounds grow by half the line width on every side: thickness 4 adds 2.
            double grow = (strokes && path.line) ? path.line->thickness / 2 : 0;
            r = bb.rect(grow);
        }
        // has tells extend whether an earlier item was already counted; when the function returns
        // false, out has not been touched.
        out = geom::Rectangle::extend(out, has, r);
        has = true;
    }
    return has;
}

bool Graphics::hitTest(double x, double y) const {
    const auto& all = items();
    // Walks from the top item down and stops at the first hit.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (const auto* svgItem = std::get_if<GraphicsSvg>(&*it)) {
            if (svgItem->document->hitTest(x, y)) return true;
            continue;
        }
        const auto& path = std::get<GraphicsPath>(*it);
        // Unfilled paths never hit, whatever their stroke; the box test rejects most points before
        // the path is flattened.
        if (!path.fill || !hullHolds(path.segments, x, y)) continue;
        if (evenOddContains(flatten(path.segments), x, y)) return true;
    }
    return false;
}

}  // namespace platform::display
