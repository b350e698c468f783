/*
 * Keeps one raster of some content, drawn at a chosen scale and tagged with a key and a generation
 * number, and paints it into device space later. begin or beginTile drop the old raster and return
 * a context for drawing the new one; the caller draws, then passes that context to end, which
 * flushes the raster and cuts off its clear margins. reusable decides whether a later frame may
 * paint the kept raster at a new scale instead of redrawing it. paint, or prepare followed by
 * paintImage, turns the raster, its origin and its scale into an image and an image-to-device
 * matrix.
 */
#include "platform/render/RasterCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/render/AffineBlit.hpp"
#include "platform/render/PixelTransform.hpp"

namespace platform::render {

namespace {

// Relative tolerance once |b| exceeds 1: for b = 1000 the allowed gap is 1e-6, while for |b| at or
// below 1 it stays 1e-9.
bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

// A cached scale of zero or below is never in the band, which also keeps the division away from
// zero.
bool withinBand(double now, double cached) {
    if (cached <= 0) return false;
    double r = now / cached;
    return r >= RasterCache::kMinRatio && r <= RasterCache::kMaxRatio;
}

}  // namespace

RasterCache::~RasterCache() {
    if (surface_) cairo_surface_destroy(surface_);
}

// A counter shared by every cache: the first value is 1, and each later one is one more.
std::uint64_t RasterCache::newGeneration() {
    static std::uint64_t next = 0;
    return ++next;
}

// Takes a second reference to the same surface and keeps its generation, so paints from either
// cache carry the same source.
void RasterCache::adopt(const RasterCache& from, std::uint64_t key) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = from.surface_ ? cairo_surface_reference(from.surface_) : nullptr;
    key_ = key;
    generation_ = from.generation_;
    drawn_ = true;
    ox_ = from.ox_;
    oy_ = from.oy_;
    sx_ = from.sx_;
    sy_ = from.sy_;
    askedSx_ = from.askedSx_;
    askedSy_ = from.askedSy_;
}

// Gives the scale that was asked for, which may be larger than the scale actually drawn when begin
// had to shrink the raster.
bool RasterCache::drawnAt(std::uint64_t key, double& sx, double& sy) const {
    if (!drawn_ || key != key_) return false;
    sx = askedSx_;
    sy = askedSy_;
    return true;
}

// Counts stride times height, so row padding is included.
std::size_t RasterCache::bytes() const {
    if (!surface_) return 0;
    return std::size_t(cairo_image_surface_get_stride(surface_)) *
           std::size_t(cairo_image_surface_get_height(surface_));
}

void RasterCache::release() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    drawn_ = false;
}

// `settled` compares against the previous call's scale before it is overwritten. With asked 2.0, a
// move to 2.1 from 2.0 reuses the raster blurred if 2.1 is in the band; a second call at 2.1 is
// settled and returns false, so the raster is redrawn sharp.
bool RasterCache::reusable(std::uint64_t key, double sx, double sy, bool& blurry) {
    bool settled = near(sx, lastSx_) && near(sy, lastSy_);
    lastSx_ = sx;
    lastSy_ = sy;
    blurry = false;
    if (!drawn_ || stale_ || key != key_) return false;
    if (!surface_) return true;  // nothing to draw at any scale
    if (near(sx, askedSx_) && near(sy, askedSy_)) return true;
    if (!withinBand(sx, askedSx_) || !withinBand(sy, askedSy_)) return false;
    if (settled) return false;
    blurry = true;
    return true;
}

// State is reset before the checks, so a failed begin still counts as drawn with no surface, and
// reusable later accepts it. The negated comparisons also reject NaN.
cairo_t* RasterCache::begin(std::uint64_t key, const geom::Rectangle& bounds, double sx, double sy) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    key_ = key;
    generation_ = newGeneration();
    drawn_ = true;
    stale_ = false;
    sx_ = askedSx_ = sx;
    sy_ = askedSy_ = sy;
    if (!(sx > 0) || !(sy > 0) || !(bounds.width >= 0) || !(bounds.height >= 0)) return nullptr;
    // One pixel of margin keeps anti-aliased edges and hairlines whole.
    auto extent = [](double lo, double hi, double s, int& origin, double& scale) {
        double a = std::floor(lo * s) - 1;
        double b = std::ceil(hi * s) + 1;
        // Too wide a span lowers the scale so the art fits beside its margins. Without that, lo=0,
        // hi=10, s=2 gives a=-1, b=21: origin -1 and 22 pixels.
        if (b - a > kMaxSide) {
            scale = s * (kMaxSide - 2) / (b - a);
            a = std::floor(lo * scale) - 1;
            b = std::ceil(hi * scale) + 1;
        }
        origin = int(a);
        return int(b - a);
    };
    // The origins and drawn scales come back through the lambda's reference parameters; askedSx_
    // and askedSy_ keep the request.
    int w = extent(bounds.left(), bounds.right(), sx, ox_, sx_);
    int h = extent(bounds.top(), bounds.bottom(), sy, oy_, sy_);
    if (w <= 0 || h <= 0 || !std::isfinite(sx_) || !std::isfinite(sy_)) return nullptr;
    return openSurface(w, h);
}

// The tile's origin is given directly in raster pixels, with no margin and no shrinking: a side
// over kMaxSide fails instead.
cairo_t* RasterCache::beginTile(std::uint64_t key, double sx, double sy, int x0, int y0, int x1, int y1) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    key_ = key;
    generation_ = newGeneration();
    drawn_ = true;
    stale_ = false;
    sx_ = askedSx_ = sx;
    sy_ = askedSy_ = sy;
    ox_ = x0;
    oy_ = y0;
    if (!(sx > 0) || !(sy > 0) || x1 <= x0 || y1 <= y0 || x1 - x0 > kMaxSide || y1 - y0 > kMaxSide) return nullptr;
    return openSurface(x1 - x0, y1 - y0);
}

// The context maps a content point p to raster pixel p*s minus the origin; the caller owns it
// until end.
cairo_t* RasterCache::openSurface(int w, int h) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface_);
    cairo_translate(cr, -ox_, -oy_);
    cairo_scale(cr, sx_, sy_);
    return cr;
}

// The context is destroyed first, so all drawing has reached the surface before the flush and the
// scan.
void RasterCache::end(cairo_t* cr) {
    if (cr) cairo_destroy(cr);
    if (surface_) {
        cairo_surface_flush(surface_);
        trim();
    }
}

void RasterCache::trim() {
    const int w = cairo_image_surface_get_width(surface_);
    const int h = cairo_image_surface_get_height(surface_);
    // Small rasters cost less to paint than to look into.
    if (long(w) * h < 48 * 48) return;
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        int first = 0;
        while (first < w && (row[first] >> 24) == 0) ++first;
        if (first == w) continue;
        int last = w;
        while ((row[last - 1] >> 24) == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    if (x1 <= x0) {
        // Nothing drawn: nothing to paint.
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return;
    }
    // Clear pixels around the art cost as much to paint as the art; beyond
    // the image, painting reads clear pixels anyway, so the picture stays
    // the same.
    if (long(x1 - x0) * (y1 - y0) * 4 > long(w) * h * 3) return;
    cairo_surface_t* trimmed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    if (cairo_surface_status(trimmed) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(trimmed);
        return;
    }
    cairo_surface_flush(trimmed);
    unsigned char* out = cairo_image_surface_get_data(trimmed);
    const int outStride = cairo_image_surface_get_stride(trimmed);
    for (int y = y0; y < y1; ++y)
        std::memcpy(out + std::ptrdiff_t(y - y0) * outStride, data + std::ptrdiff_t(y) * stride + x0 * 4,
                    std::size_t(x1 - x0) * 4);
    cairo_surface_mark_dirty(trimmed);
    cairo_surface_destroy(surface_);
    surface_ = trimmed;
    // Moving the origin keeps each remaining pixel at the same place in device space.
    ox_ += x0;
    oy_ += y0;
}

// Built from the raster's origin and the inverse of its scale, then toDevice, mirroring the
// mapping openSurface set up.
geom::Matrix RasterCache::rasterToDevice(const geom::Matrix& toDevice) const {
    geom::Matrix m;
    m.translate(ox_, oy_);
    m.scale(1 / sx_, 1 / sy_);
    m.concat(toDevice);
    return m;
}

geom::Rectangle RasterCache::deviceBounds(const geom::Matrix& toDevice) const {
    if (!surface_) return {};
    return rasterToDevice(toDevice).transformRect(
        {0, 0, double(cairo_image_surface_get_width(surface_)), double(cairo_image_surface_get_height(surface_))});
}

// prepare may lower alpha and always hands over an image reference, which is dropped here once
// painted.
void RasterCache::paint(cairo_t* target, const geom::Matrix& toDevice, double alpha, const geom::ColorTransform& ct,
                        cairo_operator_t op, bool smooth) {
    cairo_surface_t* image = nullptr;
    std::uint64_t source = 0;
    geom::Matrix m;
    if (!prepare(toDevice, ct, alpha, image, source, m)) return;
    paintImage(target, image, m, alpha, op, smooth);
    cairo_surface_destroy(image);
}

// Returns false when there is no raster or alpha is not positive (NaN included). `source` is the
// generation, so equal generations mean equal pixels.
bool RasterCache::prepare(const geom::Matrix& toDevice, const geom::ColorTransform& ct, double& alpha,
                          cairo_surface_t*& image, std::uint64_t& source, geom::Matrix& imageToDevice) {
    if (!surface_ || !(alpha > 0)) return false;
    source = generation_;
    if (PixelTransform::needsPixels(ct)) {
        // Made for this paint: a tint that stays put is rare, and one that
        // changes frame after frame would never find a kept copy of use.
        image = PixelTransform::transformed(surface_, ct);
    } else {
        image = cairo_surface_reference(surface_);
        // With no pixel change needed, the alpha multiplier is folded into the paint's alpha;
        // otherwise the transform's tables already apply it.
        alpha *= std::clamp(ct.alphaMultiplier, 0.0, 1.0);
    }
    imageToDevice = rasterToDevice(toDevice);
    return true;
}

// A matrix of unit scale and no turn: only a translation.
bool RasterCache::plain(const geom::Matrix& m) {
    return std::fabs(m.a - 1) < 1e-6 && std::fabs(m.d - 1) < 1e-6 && std::fabs(m.b) < 1e-6 && std::fabs(m.c) < 1e-6;
}

void RasterCache::paintImage(cairo_t* target, cairo_surface_t* image, const geom::Matrix& imageToDevice, double alpha,
                             cairo_operator_t op, bool smooth) {
    if (!(alpha > 0)) return;
    const geom::Matrix& m = imageToDevice;
    // Scaled-only paints have a fast path in pixman; rotated ones do not.
    bool rotated = std::fabs(m.b) > 1e-6 || std::fabs(m.c) > 1e-6;
    // When AffineBlit declines, the paint falls through to Cairo below.
    if (rotated && smooth && op == CAIRO_OPERATOR_OVER && AffineBlit::paint(target, image, m, alpha)) return;
    cairo_save(target);
    cairo_set_operator(target, op);
    if (plain(m)) {
        cairo_identity_matrix(target);
        // The offset is rounded to whole pixels and nearest filtering is used, so pixels copy one
        // to one: tx = 3.4 lands at 3.
        cairo_set_source_surface(target, image, std::round(m.tx), std::round(m.ty));
        cairo_pattern_set_filter(cairo_get_source(target), CAIRO_FILTER_NEAREST);
    } else {
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
        cairo_set_matrix(target, &cm);
        cairo_set_source_surface(target, image, 0, 0);
        // Cairo's default filter for scaled images is several times slower
        // and no better at the scales we stretch by.
        cairo_pattern_set_filter(cairo_get_source(target), smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    }
    if (alpha >= 1) {
        cairo_paint(target);
    } else {
        cairo_paint_with_alpha(target, alpha);
    }
    // Save and restore keep the operator, the matrix and the source from leaking into the target's
    // later drawing.
    cairo_restore(target);
}

}  // namespace platform::render
