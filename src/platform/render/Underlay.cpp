#include "platform/render/Underlay.hpp"

#include <algorithm>
#include <cstring>

namespace platform::render {

Underlay::~Underlay() {
    if (surface_) cairo_surface_destroy(surface_);
}

void Underlay::reset() {
    std::fill(drawn_.begin(), drawn_.end(), false);
}

void Underlay::release() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    reset();
}

std::size_t Underlay::prepare(int width, int height, std::uint32_t background, std::size_t end) {
    if (width != width_ || height != height_ || background != background_) {
        release();
        width_ = width;
        height_ = height;
        background_ = background;
        columns_ = (width + kCell - 1) / kCell;
        drawn_.assign(std::size_t(columns_) * std::size_t((height + kCell - 1) / kCell), false);
        end_ = end;
        longer_ = 0;
    } else if (end < end_) {
        // Something it holds changed.
        reset();
        end_ = end;
        longer_ = 0;
    } else if (end > end_ && ++longer_ >= kSettle) {
        reset();
        end_ = end;
        longer_ = 0;
    } else if (end == end_) {
        longer_ = 0;
    }
    return end_;
}

void Underlay::paint(cairo_t* cr, const PaintList& list, const PaintList::Box& area,
                     const std::function<void(cairo_t*, const PaintList::Box&)>& background) {
    const PaintList::Box frame{0, 0, width_, height_};
    const PaintList::Box shown = area.intersection(frame);
    if (shown.empty()) return;
    if (!surface_) {
        // Made when first needed: a frame drawn whole needs none.
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
        reset();
    }
    const int c0 = shown.x0 / kCell;
    const int c1 = (shown.x1 - 1) / kCell;
    const int r0 = shown.y0 / kCell;
    const int r1 = (shown.y1 - 1) / kCell;
    auto cell = [&](int c, int r) { return std::size_t(r) * std::size_t(columns_) + std::size_t(c); };
    PaintList::Box missing;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (!drawn_[cell(c, r)])
                missing = missing.unionWith({c * kCell, r * kCell, (c + 1) * kCell, (r + 1) * kCell});
    if (!missing.empty()) {
        missing = list.grownToWholeImages(missing.intersection(frame), 0, end_, frame);
        cairo_t* uc = cairo_create(surface_);
        background(uc, missing);
        list.replayPrefix(uc, missing, end_);
        cairo_destroy(uc);
        cairo_surface_flush(surface_);
        // The cells wholly inside are drawn now.
        for (int r = missing.y0 / kCell; r <= (missing.y1 - 1) / kCell; ++r) {
            for (int c = missing.x0 / kCell; c <= (missing.x1 - 1) / kCell; ++c) {
                const PaintList::Box b =
                    PaintList::Box{c * kCell, r * kCell, (c + 1) * kCell, (r + 1) * kCell}.intersection(frame);
                if (b.intersection(missing) == b) drawn_[cell(c, r)] = true;
            }
        }
    }
    // A straight copy of whole pixels, row by row, into a frame the same size.
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_image_surface_get_width(target) != width_ || cairo_image_surface_get_height(target) != height_ ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, shown.x0, shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0);
        cairo_clip(cr);
        cairo_set_source_surface(cr, surface_, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_restore(cr);
        return;
    }
    cairo_surface_flush(target);
    const int stride = cairo_image_surface_get_stride(surface_);
    const int targetStride = cairo_image_surface_get_stride(target);
    const unsigned char* from = cairo_image_surface_get_data(surface_);
    unsigned char* to = cairo_image_surface_get_data(target);
    const std::size_t bytes = std::size_t(shown.x1 - shown.x0) * 4;
    for (int y = shown.y0; y < shown.y1; ++y)
        std::memcpy(to + std::ptrdiff_t(y) * targetStride + shown.x0 * 4,
                    from + std::ptrdiff_t(y) * stride + shown.x0 * 4, bytes);
    cairo_surface_mark_dirty_rectangle(target, shown.x0, shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0);
}

}  // namespace platform::render
