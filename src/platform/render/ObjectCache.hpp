#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Rectangle.hpp"
#include "platform/render/RasterCache.hpp"

namespace platform::render {

// What the renderer keeps in a display object's render-cache slot. Owner:
// the object; everything here dies with it. Each part has its own key:
// - content: the object's content version (and the text generation for a
//   field, the image and its version for a bitmap) and the scale (RasterCache);
// - tiles: content or a subtree too large to keep whole at the scale it is
//   shown at (an image, vector art, a cached view), kept a tile at a time;
//   key, the content's or the subtree's key and the exact scale; only the
//   tiles the last drawing into the frame could show are kept, the others
//   go as soon as a drawing passes them by, and all of them when the object
//   is drawn whole again;
// - subtree: the subtree key (Renderer::subtreeKey: subtree version, text
//   generation, changes to images) and the scale;
// - recorded: the frame's list it was recorded in, the subtree key and how
//   the subtree is seen (transform, tint, alpha, clip, operator); it is good
//   only for the next frame, which copies it or records it anew.
struct ObjectCache {
    RasterCache content;  // own drawing, text or bitmap
    RasterCache subtree;  // the whole subtree, for cacheAsBitmap containers
    struct Tiles {
        std::uint64_t key = 0;
        double sx = 0;
        double sy = 0;
        // By column and row, in squares of Renderer::kTile pixels.
        std::map<std::pair<int, int>, std::unique_ptr<RasterCache>> drawn;
    };
    // The content, or the subtree, too large for one raster.
    Tiles contentTiles;
    Tiles subtreeTiles;
    // What the subtree was when the frame last drew it, and whether it had
    // changed then: a subtree that changes frame after frame is composed
    // from its children's rasters instead of being rasterised every time.
    std::uint64_t seenKey = ~std::uint64_t{0};
    bool changedLast = false;
    // The frame (its list's id) that last drew the subtree composed.
    std::uint64_t composedIn = 0;
    // The operations the object and its subtree added to a frame's paint
    // list, and what they were drawn from: the next frame copies them when
    // nothing of that has changed, instead of walking the subtree again.
    struct Recorded {
        std::uint64_t list = 0;  // which frame's list
        std::size_t begin = 0;
        std::size_t end = 0;
        std::uint64_t key = 0;  // subtree version and text generation
        geom::Matrix toDevice;
        geom::ColorTransform ct;
        double alpha = 1;
        geom::Rectangle clip;
        cairo_operator_t op = CAIRO_OPERATOR_OVER;
    } recorded;
};

}  // namespace platform::render
