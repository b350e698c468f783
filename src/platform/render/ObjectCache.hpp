#pragma once

#include <cstdint>

#include "platform/render/RasterCache.hpp"

namespace platform::render {

// What the renderer keeps in a display object's render-cache slot.
struct ObjectCache {
    RasterCache content;  // own drawing, text or bitmap
    RasterCache subtree;  // the whole subtree, for cacheAsBitmap containers
    std::uint64_t countKey = ~std::uint64_t{0};
    int count = 0;
    std::uint64_t eraseKey = ~std::uint64_t{0};
    bool erase = false;
    std::uint64_t blendKey = ~std::uint64_t{0};
    bool blend = false;
    // What the subtree was when the frame last drew it, and whether it had
    // changed then: a subtree that changes frame after frame is composed
    // from its children's rasters instead of being rasterised every time.
    std::uint64_t seenKey = ~std::uint64_t{0};
    bool changedLast = false;
};

}  // namespace platform::render
