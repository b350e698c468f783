#include "platform/render/HeapPages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace platform::render {

namespace {

constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;

struct Heap {
    std::uintptr_t start = 0;    // the first huge page wholly in the heap, 0 while none is known
    std::uintptr_t covered = 0;  // the end of what has been moved, or looked at
    std::uintptr_t brk = 0;      // the end of the heap the frame before
    double since = 0;            // when it got there
};

Heap& heap() {
    static Heap h;
    return h;
}

// Where the heap begins, from the process's own map; 0 when it has none.
std::uintptr_t heapStart() {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return 0;
    char line[512];
    std::uintptr_t start = 0;
    while (std::fgets(line, sizeof line, maps)) {
        if (!std::strstr(line, "[heap]")) continue;
        unsigned long from = 0;
        unsigned long to = 0;
        if (std::sscanf(line, "%lx-%lx", &from, &to) == 2) start = from;
        break;
    }
    std::fclose(maps);
    return start;
}

}  // namespace

void HeapPages::follow(double now) {
    Heap& h = heap();
    void* brk = sbrk(0);
    if (brk == reinterpret_cast<void*>(-1)) return;
    const auto at = reinterpret_cast<std::uintptr_t>(brk);
    if (at != h.brk) {
        h.brk = at;
        h.since = now;
        return;
    }
    if (!(now - h.since >= kSettle)) return;
    const std::uintptr_t end = at / kHuge * kHuge;
    if (end <= h.covered) return;
    if (h.start == 0) {
        // Looked for once there is something to move: an allocator of its
        // own may leave the heap empty.
        const std::uintptr_t start = heapStart();
        if (start == 0) {
            h.covered = end;
            return;
        }
        h.start = (start + kHuge - 1) / kHuge * kHuge;
        h.covered = h.start;
        if (end <= h.covered) return;
    }
    // Marked, so that the page stays huge; collapsed, so that it is huge
    // now. Both fail harmlessly where the kernel has no huge pages to give.
    void* page = reinterpret_cast<void*>(h.covered);
    madvise(page, kHuge, MADV_HUGEPAGE);
    madvise(page, kHuge, MADV_COLLAPSE);
    h.covered += kHuge;
}

std::size_t HeapPages::covered() {
    const Heap& h = heap();
    return h.start == 0 ? 0 : h.covered - h.start;
}

}  // namespace platform::render
