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
};

}  // namespace platform::render
