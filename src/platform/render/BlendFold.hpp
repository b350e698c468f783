#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <tuple>

#include "platform/geom/Matrix.hpp"

namespace platform::render {

// An isolated group of two images, the second blended over the first (hard
// light, multiply, ...) at an alpha that changes frame after frame, as a
// pulsing highlight does. Blend modes run through pixman's slowest path,
// yet the group is linear in that alpha: with the blend worked out once at
// full alpha, each frame only mixes two images.
//
// Owner: the renderer. Key: the names of the two images' pixels (tinted
// images, named by their rasters, are never folded), the operator, where the images lie
// against each other and the crop. Rule: an entry no frame has used for
// kKeep frames goes (endFrame). A mixed image once handed out is never
// written again while a paint list holds it: the one before the last is
// written afresh only once no list does.
class BlendFold {
public:
    BlendFold() = default;
    ~BlendFold();
    BlendFold(const BlendFold&) = delete;
    BlendFold& operator=(const BlendFold&) = delete;

    struct Image {
        cairo_surface_t* image = nullptr;
        std::uint64_t source = 0;  // names its pixels
        int x = 0;                 // where its top-left pixel lands
        int y = 0;
    };
    struct Box {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };

    // Whether `op` can be folded: a blend whose result is linear in the
    // blended image's alpha, and slow enough to be worth it.
    static bool folds(cairo_operator_t op);
    // What the group of `base` (at full alpha) and `over` (painted with `op`
    // at `alpha`) holds inside `within`: an image (owned here, valid until
    // the next endFrame after its last use) with the name of its pixels and
    // the place of its top-left pixel. False when there is nothing to draw.
    bool fold(const Image& base, const Image& over, cairo_operator_t op, double alpha, const Box& within, Image& out);
    // Drops what frames lately drawn did not use.
    void endFrame();

private:
    struct Entry {
        cairo_surface_t* base = nullptr;   // each cropped to the group
        cairo_surface_t* full = nullptr;   // the blend at full alpha
        cairo_surface_t* mixed = nullptr;  // the last handed out
        cairo_surface_t* spare = nullptr;  // the one before it
        std::uint64_t mixedSource = 0;
        int mixedMask = -1;
        bool used = false;
        int idle = 0;  // frames since it was last used
        Entry() = default;
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
    };
    // base, over, op, the crop and the other image's place, both relative to the base.
    // Frames an unused fold is kept for.
    static constexpr int kKeep = 30;
    using Key = std::tuple<std::uint64_t, std::uint64_t, int, int, int, int, int, int, int>;
    std::map<Key, Entry> entries_;
};

}  // namespace platform::render
