/*
 * Records which fixed-size square tiles of a box have been drawn, as one row-major flag per tile.
 * missing() returns the undrawn tiles that a part touches, merged into one box. mark() flags only
 * the tiles that a region covers entirely. reset() clears every flag. Tiles on the right and
 * bottom edges are clipped to the box.
 */
#include "platform/render/DrawnTiles.hpp"

#include <algorithm>

namespace platform::render {

DrawnTiles::DrawnTiles(const PaintList::Box& box, int size) : box_(box), size_(size) {
    // Ceiling division: a width of 100 with size 32 gives 4 columns, and the last one is clipped
    // to 4 pixels wide.
    columns_ = (box.x1 - box.x0 + size - 1) / size;
    const int rows = (box.y1 - box.y0 + size - 1) / size;
    // Clamping to zero leaves an inverted box with no tiles.
    drawn_.assign(std::size_t(std::max(columns_, 0)) * std::size_t(std::max(rows, 0)), false);
}

void DrawnTiles::reset() {
    std::fill(drawn_.begin(), drawn_.end(), false);
}

PaintList::Box DrawnTiles::tile(int column, int row) const {
    return PaintList::Box{box_.x0 + column * size_, box_.y0 + row * size_, box_.x0 + (column + 1) * size_,
                          box_.y0 + (row + 1) * size_}
        .intersection(box_);
}

std::size_t DrawnTiles::index(int column, int row) const {
    return std::size_t(row) * std::size_t(columns_) + std::size_t(column);
}

PaintList::Box DrawnTiles::missing(const PaintList::Box& part) const {
    PaintList::Box out;
    if (part.empty()) return out;
    const int c0 = (part.x0 - box_.x0) / size_;
    // x1 is exclusive, so x0 0 and x1 64 with size 32 span columns 0 and 1, not 2.
    const int c1 = (part.x1 - 1 - box_.x0) / size_;
    const int r0 = (part.y0 - box_.y0) / size_;
    const int r1 = (part.y1 - 1 - box_.y0) / size_;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (!drawn_[index(c, r)]) out = out.unionWith(tile(c, r));
    return out;
}

void DrawnTiles::mark(const PaintList::Box& region) {
    if (region.empty()) return;
    for (int r = (region.y0 - box_.y0) / size_; r <= (region.y1 - 1 - box_.y0) / size_; ++r) {
        for (int c = (region.x0 - box_.x0) / size_; c <= (region.x1 - 1 - box_.x0) / size_; ++c) {
            const PaintList::Box t = tile(c, r);
            // A tile is marked only when the region covers all of its clipped area. A region 0..40
            // with size 32 marks tile 0 but leaves tile 1 missing.
            if (t.intersection(region) == t) drawn_[index(c, r)] = true;
        }
    }
}

}  // namespace platform::render
