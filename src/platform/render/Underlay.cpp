/*
 * Keeps, across frames, an ARGB32 surface holding the background with the paint list's first
 * `end_` operations drawn over it. Each frame, `prepare` settles how many operations that is.
 * `paint` then draws only the cells of the asked area not yet drawn, and copies the area into the
 * frame. `prepare` must run before `paint`, since `paint` uses the size and `end_` it set.
 */
#include "platform/render/Underlay.hpp"

#include <cstring>

namespace platform::render {

Underlay::~Underlay() {
    if (surface_) cairo_surface_destroy(surface_);
}

void Underlay::reset() {
    drawn_.reset();
}

void Underlay::release() {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    reset();
}

std::size_t Underlay::prepare(int width, int height, std::uint32_t background, std::size_t end) {
    // A new size or background voids every pixel kept, so the surface goes and a fresh cell grid
    // covers the new frame.
    if (width != width_ || height != height_ || background != background_) {
        release();
        width_ = width;
        height_ = height;
        background_ = background;
        drawn_ = DrawnTiles({0, 0, width, height}, kCell);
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
    // While a longer run settles, this is the older, smaller `end_`, not `end`.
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
        // A new surface holds no drawing, so no cell may count as drawn.
        reset();
    }
    PaintList::Box missing = drawn_.missing(shown);
    if (!missing.empty()) {
        missing = list.grownToWholeImages(missing, 0, end_, frame);
        cairo_t* uc = cairo_create(surface_);
        background(uc, missing);
        // Operations past `end_` are left out, so the surface keeps only what lies beneath the
        // first change.
        list.replayPrefix(uc, missing, end_);
        cairo_destroy(uc);
        cairo_surface_flush(surface_);
        drawn_.mark(missing);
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
    // Flushed before its bytes are written directly, and marked dirty after, so Cairo sees the
    // copied pixels.
    cairo_surface_flush(target);
    const int stride = cairo_image_surface_get_stride(surface_);
    const int targetStride = cairo_image_surface_get_stride(target);
    const unsigned char* from = cairo_image_surface_get_data(surface_);
    unsigned char* to = cairo_image_surface_get_data(target);
    // Four bytes per ARGB32 pixel, so a box 100 pixels wide copies 400 bytes per row.
    const std::size_t bytes = std::size_t(shown.x1 - shown.x0) * 4;
    for (int y = shown.y0; y < shown.y1; ++y)
        std::memcpy(to + std::ptrdiff_t(y) * targetStride + shown.x0 * 4,
                    from + std::ptrdiff_t(y) * stride + shown.x0 * 4, bytes);
    cairo_surface_mark_dirty_rectangle(target, shown.x0, shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0);
}

}  // namespace platform::render
