#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/render/DrawnTiles.hpp"
#include "platform/render/PaintList.hpp"

namespace platform::render {

// What the frame holds beneath the first operation that changed, kept
// across frames: the background and the operations before it, drawn once,
// a few pixels at a time as redraws need them. A part of the frame drawn
// again then starts from a copy of it and draws only what comes after.
//
// It holds exactly what drawing those operations over the background
// gives, so a frame drawn from it is the frame drawn whole.
//
// Owner: the renderer. Key: the frame's size and background, and how many
// operations from the first it stands for. Rule: forgotten (reset) when one
// of those operations is no longer what it was, when it takes up a longer
// run, or at a new size or background; given back when a frame is drawn
// whole.
class Underlay {
public:
    Underlay() = default;
    ~Underlay();
    Underlay(const Underlay&) = delete;
    Underlay& operator=(const Underlay&) = delete;

    // For a frame of this size and background whose list has its first
    // `end` operations as the last frame's had (see PaintList::underlayEnd):
    // how many operations the underlay stands for, 0 when none.
    std::size_t prepare(int width, int height, std::uint32_t background, std::size_t end);
    // Copies `area` of the underlay into `cr`, drawing first what is
    // missing of it from `list`; `background` lays the background into a
    // context inside a box.
    void paint(cairo_t* cr, const PaintList& list, const PaintList::Box& area,
               const std::function<void(cairo_t*, const PaintList::Box&)>& background);
    // Forgets everything it holds.
    void reset();
    // Forgets it, and gives its memory back.
    void release();

private:
    // Drawn or not, in squares of this many pixels.
    static constexpr int kCell = 8;
    // A longer run of unchanged operations is taken up once it has lasted
    // this many frames: drawing the underlay again costs a little.
    static constexpr int kSettle = 8;

    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t background_ = 0;
    std::size_t end_ = 0;
    int longer_ = 0;
    DrawnTiles drawn_;
};

}  // namespace platform::render
