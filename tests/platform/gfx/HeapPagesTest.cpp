// The heap moved onto huge pages keeps what it holds, and is moved only
// once it has stopped growing, a page at a time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "platform/render/HeapPages.hpp"

using platform::render::HeapPages;

namespace {

constexpr std::size_t kHuge = std::size_t(2) << 20;

// A byte that tells its place from its neighbours'.
unsigned char mark(std::size_t i) {
    return static_cast<unsigned char>((i * 2654435761u) >> 13);
}

}  // namespace

TEST(HeapPages, AHeapAtRestIsMovedAPageAFrameAndKeepsWhatItHolds) {
    // Frames a thirtieth of a second apart, settled first, whatever came before.
    double now = 1000;
    auto frame = [&now] {
        now += 1.0 / 30;
        HeapPages::follow(now);
    };
    for (int i = 0; i < 200; ++i) frame();
    const std::size_t before = HeapPages::covered();

    // The heap grows as an allocator grows it, and is written all over.
    constexpr std::size_t kBytes = 4 * kHuge;
    void* grown = sbrk(static_cast<intptr_t>(kBytes));
    ASSERT_NE(grown, reinterpret_cast<void*>(-1));
    auto* bytes = static_cast<unsigned char*>(grown);
    for (std::size_t i = 0; i < kBytes; i += 61) bytes[i] = mark(i);

    // Nothing is moved while it may still be growing...
    const double grew = now;
    while (now < grew + HeapPages::kSettle - 0.1) {
        frame();
        ASSERT_EQ(HeapPages::covered(), before) << "at " << now - grew << " s";
    }
    // ...then a page each frame, until what it grew by is covered.
    std::size_t last = HeapPages::covered();
    for (int i = 0; i < 12; ++i) {
        frame();
        const std::size_t covered = HeapPages::covered();
        EXPECT_LE(covered - last, kHuge);
        last = covered;
    }
    EXPECT_GE(HeapPages::covered(), before + kBytes - 2 * kHuge);

    for (std::size_t i = 0; i < kBytes; i += 61) {
        if (bytes[i] != mark(i)) {
            ADD_FAILURE() << "byte " << i << " changed";
            break;
        }
    }
}
