#include "platform/app/Host.hpp"

#include <malloc.h>

namespace platform::app {

namespace {
Host* running = nullptr;

// Frame-sized pixel buffers (the frame, the layer beneath the first change,
// full-screen art) come and go with every resize and scene. glibc serves a
// block that large from mmap and gives it back when freed, but each such
// free raises its threshold to the block's size, so after the first resize
// every later raster up to a whole frame comes from the heap, where the
// holes the next size leaves are never given back. A fixed threshold keeps
// blocks of 4 MB and more mapped: memory a frame no longer shows goes back
// to the system.
void keepLargeBlocksMapped() {
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
        return true;
    }();
    (void)done;
}
}  // namespace

Host::Host() : previous_(running) {
    keepLargeBlocksMapped();
    running = this;
}

Host::~Host() {
    if (running == this) running = previous_;
}

Host* Host::current() {
    return running;
}

}  // namespace platform::app
