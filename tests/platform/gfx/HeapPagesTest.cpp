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
    // Settled first, whatever came before.
    for (int i = 0; i <= HeapPages::kSettle + 64; ++i) HeapPages::follow();
    const std::size_t before = HeapPages::covered();

    // The heap grows as an allocator grows it, and is written all over.
    constexpr std::size_t kBytes = 4 * kHuge;
    void* grown = sbrk(static_cast<intptr_t>(kBytes));
    ASSERT_NE(grown, reinterpret_cast<void*>(-1));
    auto* bytes = static_cast<unsigned char*>(grown);
    for (std::size_t i = 0; i < kBytes; i += 61) bytes[i] = mark(i);

    // Nothing is moved while it may still be growing...
    for (int i = 0; i <= HeapPages::kSettle; ++i) {
        HeapPages::follow();
        EXPECT_EQ(HeapPages::covered(), before) << "frame " << i;
    }
    // ...then a page each frame, until what it grew by is covered.
    std::size_t last = HeapPages::covered();
    for (int i = 0; i < 8; ++i) {
        HeapPages::follow();
        const std::size_t now = HeapPages::covered();
        EXPECT_LE(now - last, kHuge);
        last = now;
    }
    EXPECT_GE(HeapPages::covered(), before + kBytes - 2 * kHuge);

    for (std::size_t i = 0; i < kBytes; i += 61) {
        if (bytes[i] != mark(i)) {
            ADD_FAILURE() << "byte " << i << " changed";
            break;
        }
    }
}
