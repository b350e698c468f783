#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Rectangle.hpp"
#include "platform/render/BlendFold.hpp"

namespace platform::render {

// One frame's drawing as a flat list of what reaches the frame: raster
// paints, plain colour fills, scroll-rect clips and isolated groups, each with the device
// pixels it can change. Comparing the list with the last frame's says which
// pixels can differ; replaying it inside those pixels alone then gives
// exactly what replaying all of it would.
//
// Why that holds: a pixel's colour depends only on the operations whose
// boxes hold it, in their order. The comparison pairs off equal operations
// of the two frames in order; every pixel outside the boxes of the
// operations left unpaired is touched by the same operations in the same
// order in both frames, so it keeps its colour.
//
// A group copied whole from the last frame's list keeps its drawing (Flat)
// on its first operation. Owner: that operation, which dies with the list
// unless the next frame copies it again. Key: the group's operations, which
// a copy leaves as they were. Rule: drawn a square at a time as redraws
// need it; gone as soon as a frame walks the group anew.
class PaintList {
public:
    // Device pixels [x0, x1) × [y0, y1).
    struct Box {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
        Box intersection(const Box& o) const;
        Box unionWith(const Box& o) const;
        bool operator==(const Box&) const = default;
        // The whole pixels covering a device rectangle.
        static Box covering(const geom::Rectangle& r);
    };

    PaintList() = default;
    ~PaintList();
    PaintList(const PaintList&) = delete;
    PaintList& operator=(const PaintList&) = delete;

    void clear();
    bool empty() const { return ops_.empty(); }
    std::size_t size() const { return ops_.size(); }
    // Appends operations [begin, end) of `other`, a whole subtree's worth,
    // as they were there, taking their images from it; returns where they
    // start here, or nothing (and copies nothing) when `other` does not hold
    // them all. The comparison with `other` pairs each with the one it
    // copies, and needs no images.
    std::optional<std::size_t> take(PaintList& other, std::size_t begin, std::size_t end);
    void swap(PaintList& other) noexcept {
        ops_.swap(other.ops_);
        open_.swap(other.open_);
    }

    // An image painted through `imageToDevice`; `source` names its pixels
    // (a raster generation), `ct` the tint they carry. Holds a reference to
    // the image until released.
    void paint(cairo_surface_t* image, std::uint64_t source, const geom::ColorTransform& ct,
               const geom::Matrix& imageToDevice, double alpha, cairo_operator_t op, bool smooth, const Box& box);
    // A device rectangle filled with one colour (0xRRGGBB) at `alpha`, over
    // what is beneath: no raster needed, and exact at any scale.
    void fill(const geom::Rectangle& rect, std::uint32_t rgb, double alpha, const Box& box);
    // Fills as a Fill operation does, into `cr`'s device space.
    static void fillRect(cairo_t* cr, const geom::Rectangle& rect, std::uint32_t rgb, double alpha);
    // Clips what follows, up to clipEnd(), to `rect` seen through `toDevice`.
    void clipBegin(const geom::Matrix& toDevice, const geom::Rectangle& rect, const Box& box);
    void clipEnd();
    // Draws what follows, up to groupEnd(), as one group inside `box`, then
    // paints the group with `alpha` and `op`. With `fold`, a group of an
    // image and another blended over it becomes one image (see BlendFold):
    // true then, and what the group held is gone from the list.
    void groupBegin(const Box& box);
    bool groupEnd(double alpha, cairo_operator_t op, BlendFold* fold = nullptr);

    // Replays the operations that can show inside `area` into `cr` (whose
    // device space is the frame's), clipped to it, from operation `from` on
    // (the clips it lies in still apply); the caller has laid the background
    // there when `from` is 0.
    void replay(cairo_t* cr, const Box& area, std::size_t from = 0) const;
    // The pixels that can differ from the frame `before` drew: a few boxes,
    // overlapping ones merged.
    // `same`, when given, is set to how many operations from the first on
    // pair with those at the same places in `before`.
    std::vector<Box> changedSince(const PaintList& before, std::size_t* same = nullptr) const;
    // Where, at or before `same`, an underlay holding the operations before
    // it may end: outside every group, past source-over paints only, so
    // that what follows draws over it as over the frame.
    std::size_t underlayEnd(std::size_t same) const;
    // Draws operations [0, end) inside `area`. The clips open at `end` stay
    // on `cr`: give it a context of its own.
    void replayPrefix(cairo_t* cr, const Box& area, std::size_t end) const;
    // `region` grown until no scaled or turned image among operations
    // [first, last) lies partly in it, within `within`: such an image is
    // drawn whole, or it could come out a shade apart.
    Box grownToWholeImages(Box region, std::size_t first, std::size_t last, const Box& within) const;
    // Drops the references to images (the comparison needs none).
    void releaseImages();

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    struct Flat;
    enum class Kind : std::uint8_t { Paint, Fill, ClipBegin, ClipEnd, GroupBegin, GroupEnd };
    struct Op {
        Kind kind = Kind::Paint;
        cairo_operator_t op = CAIRO_OPERATOR_OVER;
        bool smooth = true;
        double alpha = 1;
        std::uint64_t source = 0;  // Paint: the image's pixels; Fill: the colour
        geom::Matrix matrix;
        geom::Rectangle rect;  // ClipBegin: own space; Fill: device space
        geom::ColorTransform ct;
        Box box;
        cairo_surface_t* image = nullptr;
        // Scaled or turned: its filtering rounds by how much of it is drawn,
        // so any redraw of part of it redraws all of `grow`: its box, and the
        // box of the clip it lies in when that clip's edges fall between
        // pixels (Cairo then rounds by how much of the clip is drawn).
        bool whole = false;
        Box grow;
        // Paint, scaled or turned: wholly inside the pixels every clip around
        // it covers whole, so it is painted clipped to its box alone, and
        // `grow` is that box.
        bool unclipped = false;
        // ClipBegin: edges between pixels, or turned.
        bool soft = false;
        std::size_t end = 0;       // ClipBegin, GroupBegin: index of the matching end
        std::size_t begin = 0;     // ClipEnd, GroupEnd: index of the matching begin
        std::size_t from = kNone;  // the operation of the last frame's list it copies
        // GroupBegin of a group that stays as it was: what it draws, kept.
        mutable std::shared_ptr<Flat> flat;
        bool sameAs(const Op& o) const;
        // ClipBegin: upright, and covering every pixel of `inside` whole.
        bool holds(const Box& inside) const;
        std::uint64_t hash() const;
    };

    void push(Op op);
    // `outer` is the first operation drawn since `cr` was clipped to `area`
    // (`first` when kNone): the clips and groups opened from there on and
    // not yet closed are the ones open on `cr`.
    void replayRange(cairo_t* cr, const Box& area, std::size_t first, std::size_t last, std::size_t from,
                     std::size_t outer = kNone) const;
    // Draws the group that begins at `begin` when only part of it is drawn
    // and it holds a scaled or turned image; false (nothing drawn) otherwise.
    bool paintCutGroup(cairo_t* cr, const Box& area, std::size_t begin, std::size_t outer) const;
    // Paints the group that begins at `begin` inside `shown` from what it
    // drew before, drawing what is missing of that first; false when it
    // cannot.
    bool paintFlat(cairo_t* cr, std::size_t begin, const Box& shown) const;
    // Replaces the group that begins at `begin` by one image, when it can.
    bool folded(std::size_t begin, double alpha, cairo_operator_t op, BlendFold& fold);

    std::vector<Op> ops_;
    std::vector<std::size_t> open_;  // begins waiting for their ends
};

}  // namespace platform::render
