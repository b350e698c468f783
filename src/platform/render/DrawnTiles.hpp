#pragma once

#include <vector>

#include "platform/render/PaintList.hpp"

namespace platform::render {

// Which squares of a box an image drawn a part at a time holds: a redraw
// asks for the squares it needs that are not drawn yet, draws them, and
// marks what it drew.
class DrawnTiles {
public:
    DrawnTiles() = default;
    // None of `box` drawn, in squares of `size` pixels from its top-left corner.
    DrawnTiles(const PaintList::Box& box, int size);

    // None drawn.
    void reset();
    // The squares that meet `part` (inside the box) and are not drawn yet,
    // as one box; empty when all are.
    PaintList::Box missing(const PaintList::Box& part) const;
    // Every square wholly inside `region` is drawn.
    void mark(const PaintList::Box& region);

private:
    PaintList::Box tile(int column, int row) const;
    std::size_t index(int column, int row) const;

    PaintList::Box box_;
    int size_ = 1;
    int columns_ = 0;
    std::vector<bool> drawn_;
};

}  // namespace platform::render
