#pragma once

#include <cstddef>

namespace platform::render {

// Moves the process heap onto huge pages once it has stopped growing.
//
// A frame at rest reads a few thousand small objects scattered over the
// heap (views, their caches and rasters, tweens, the frame's lists).
// Between frames the process sleeps, and what it had in its caches and
// address translations is gone by the next one: on small pages nearly every
// object then costs a walk of the page tables from memory, a good part of
// such a frame. On huge pages the whole heap needs a handful of
// translations.
//
// Moving a page costs a copy of it, so it is done a page per frame, and
// only once the heap has stayed the same size for a while: while a level is
// built or played the heap grows, and the frames are busy enough. Where the
// kernel has no huge pages to give this does nothing. The heap's contents
// stay as they were.
class HeapPages {
public:
    // Seconds the heap has to stay the same size before a page is moved.
    static constexpr double kSettle = 1.0;
    // Called once a frame, `now` in seconds on a steady clock.
    static void follow(double now);
    // How many bytes of the heap are on huge pages, or asked to be.
    static std::size_t covered();
};

}  // namespace platform::render
