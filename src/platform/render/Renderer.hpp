#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Rectangle.hpp"
#include "platform/render/BlendFold.hpp"
#include "platform/render/GraphicsPainter.hpp"
#include "platform/render/ObjectCache.hpp"
#include "platform/render/PaintList.hpp"
#include "platform/render/RasterCache.hpp"
#include "platform/render/Underlay.hpp"

namespace platform::display {
class DisplayObject;
class Graphics;
class DisplayObjectContainer;
class Stage;
}  // namespace platform::display

namespace platform::text {
class PangoTextEngine;
}

namespace platform::render {

// Draws a stage into one Cairo image surface the size of the stage.
//
// Vector drawing, SVG art and text are rasterised into per-object caches
// (see RasterCache); cacheAsBitmap containers keep one raster of their whole
// subtree, except while something inside changes frame after frame: then
// they are composed from their children's rasters, as a group where blends
// inside need one, so a pulse never rasterises its whole view again. A
// container's alpha applies to it as a group, and any blend mode
// but NORMAL draws the object as its own group. ERASE removes what was drawn
// before it inside the nearest layer: a cacheAsBitmap or scrollRect
// ancestor, else the stage, whose background is laid beneath afterwards.
//
// What is kept from frame to frame, each with one owner:
// - on each object (ObjectCache, dying with it): its rasters and what its
//   subtree added to the last list;
// - on each SVG document (dying with it): its drawable form, see
//   GraphicsPainter;
// - here: the last frame's paint list (whose copied groups keep their
//   drawing, see PaintList), the underlay, the blend folds and the shared
//   rasters, each with its rule written beside it.
class Renderer {
public:
    explicit Renderer(std::shared_ptr<text::PangoTextEngine> text = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void setBackground(std::uint32_t rgb) { background_ = rgb; }
    std::uint32_t background() const { return background_; }

    // Draws the stage when anything changed since the last frame (or a cache
    // is waiting to be redrawn sharp); false when the frame is unchanged,
    // changes that reach no pixel included. Only the pixels that can differ from the last frame are drawn again
    // (see PaintList), unless `force`, a new size or a new background asks
    // for the whole frame.
    bool render(display::Stage& stage, bool force = false);
    // The last frame, stage-sized (at least 1 x 1).
    cairo_surface_t* frame() const { return frame_; }
    // The parts of the frame (in pixels) the last render drew again.
    const std::vector<geom::Rectangle>& redrawn() const { return redrawn_; }
    // On by default; off, every render draws the whole frame.
    void setPartialRedraw(bool on) { partial_ = on; }
    // What the frame must hold: the stage drawn whole, into a new surface
    // (the caller destroys it), by a renderer that has seen nothing before.
    // It keeps its caches to itself, so this renderer's are neither used nor
    // disturbed, and makes this renderer's choices of how to draw: each
    // raster at the scale this one drew it at (a raster stretched while a
    // scale changes is not drawn sharp), and the cached subtrees this one
    // drew from their children's rasters drawn that way. The stage is left
    // as it was found: a change it shows is still drawn by the next render.
    cairo_surface_t* drawnAfresh(display::Stage& stage) const;

    // Draws one object and its subtree into `cr`, `toDevice` mapping the
    // object's parent space to the device space of `cr`.
    void drawObject(cairo_t* cr, display::DisplayObject& object, const geom::Matrix& toDevice);

    GraphicsPainter& painter() { return painter_; }
    // How many rasters have been drawn so far (for tests and benchmarks).
    std::uint64_t rasterCount() const { return rasterCount_; }
    // The bytes of pixels of the shared rasters kept (for tests and
    // benchmarks).
    std::size_t sharedBytes() const { return sharedBytes_; }

private:
    struct State {
        geom::Matrix toDevice;  // parent space → device
        geom::ColorTransform ct;
        double alpha = 1;
        geom::Rectangle clip;  // device pixels where drawing can show
    };

    void ensureFrame(int width, int height, bool& resized);
    void drawNode(cairo_t* cr, display::DisplayObject& o, const State& s);
    // The object with its transform applied (`m` maps its own space to the
    // device, `inner` is what its children see).
    void drawTransformed(cairo_t* cr, display::DisplayObject& o, geom::Matrix m, State inner, cairo_operator_t op);
    void drawContents(cairo_t* cr, display::DisplayObject& o, const State& inner);
    void drawLeaf(cairo_t* cr, display::DisplayObject& o, const geom::Matrix& m, const State& s, cairo_operator_t op);
    void drawCachedSubtree(cairo_t* cr, display::DisplayObject& o, const geom::Matrix& m, const State& s,
                           cairo_operator_t op);
    void drawBitmap(cairo_t* cr, display::DisplayObject& o, const geom::Matrix& m, const State& s, cairo_operator_t op);
    // Content (a bitmap, vector art, a cached subtree) whose raster at the
    // scale it is shown at would pass RasterCache::kMaxSide, seen upright,
    // is drawn at that scale all the same, in tiles of kTile pixels, only
    // those that can show; false when the content is not such a one (and
    // the tiles it had go).
    // `bounds` is its own-space extent and `draw` draws it into a context
    // whose user space is its own.
    // `whole` is the raster it would otherwise be kept in, let go while it
    // is tiled. Drawn into a context (a raster of a subtree), the part that
    // can show is drawn once and kept by no one.
    bool drawTiled(cairo_t* cr, ObjectCache::Tiles& tiles, RasterCache& whole, std::uint64_t key,
                   const geom::Rectangle& bounds, const geom::Matrix& m, const State& s, cairo_operator_t op,
                   bool smooth, const std::function<void(cairo_t*)>& draw);
    // Paints a raster into `cr`, or, with no `cr`, records the paint in the
    // frame's paint list.
    void paintRaster(cairo_t* cr, class RasterCache& raster, const geom::Matrix& m, const State& s, cairo_operator_t op,
                     bool smooth = true);
    void paintBackground(cairo_t* cr, const PaintList::Box& area) const;
    // Fills a drawing of one rectangle of one colour, seen unturned and
    // tinted by alpha alone, straight into the frame (or `cr`); false when
    // the drawing is anything else.
    bool fillPlainRect(cairo_t* cr, ObjectCache& oc, const display::Graphics& g, const geom::Matrix& m, const State& s,
                       cairo_operator_t op);
    // Rebuilds the raster if needed; false when nothing can show.
    // `art`, when not 0, names content that looks the same wherever it is
    // drawn: one raster of it per scale serves everyone.
    // `like`, for a renderer drawing afresh, is the raster the renderer it
    // follows keeps for the same content.
    bool refresh(class RasterCache& raster, const class RasterCache* like, std::uint64_t key,
                 const geom::Rectangle& bounds, const geom::Matrix& m, const State& s,
                 const std::function<void(cairo_t*)>& draw, std::uint64_t art = 0);
    // Whether a cacheAsBitmap container is drawn from its children's rasters
    // this frame rather than as one raster of its own.
    bool composes(display::DisplayObject& o, const State& s);
    // Drops what the descendants of `o` recorded in the frame's list.
    void forgetRecorded(display::DisplayObject& o);
    int drawCount(display::DisplayObject& o, int limit);
    bool containsErase(display::DisplayObject& o);
    // A child drawn with a blend mode other than NORMAL, or one further down
    // that no cached layer holds.
    bool containsBlend(display::DisplayObject& o);
    // What containsErase and containsBlend look for, asked anew each time:
    // the walk costs less than keeping the answers did.
    bool contains(display::DisplayObject& o, bool erase);
    ObjectCache& cacheOf(display::DisplayObject& o);
    // For a renderer drawing afresh, what the renderer it follows keeps for
    // `o`; null otherwise.
    const ObjectCache* followedCacheOf(display::DisplayObject& o) const;
    std::uint64_t textGeneration() const;
    // What a subtree's drawing is kept by: its version and what its objects
    // read from outside the display list.
    std::uint64_t subtreeKey(display::DisplayObject& o) const;

    std::shared_ptr<text::PangoTextEngine> text_;
    GraphicsPainter painter_;
    cairo_surface_t* frame_ = nullptr;
    std::uint32_t background_ = 0xFFFFFF;
    bool blurry_ = false;
    // What the frame being drawn paints (drawing with no context records
    // into it), and what the frame on show painted.
    PaintList list_;
    PaintList shown_;
    BlendFold fold_;
    // Rasters of art shown by several objects at one scale: art, scale x and
    // y bits. The renderer owns them (an object that took one holds a
    // reference of its own): one that no frame has drawn or handed out for
    // kSharedKeep frames goes, and past kSharedBytes the least lately used
    // go first.
    using SharedKey = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;
    struct Shared {
        std::unique_ptr<RasterCache> raster;
        std::uint64_t used = 0;  // the frame that last drew or handed it out
    };
    static constexpr std::uint64_t kSharedKeep = 64;
    // Frames between looks for shared rasters to let go.
    static constexpr std::uint64_t kSweep = 16;
    static constexpr std::size_t kSharedBytes = 16u << 20;
    static constexpr int kTile = 1024;
    void keepShared(const SharedKey& key, RasterCache& drawn);
    void sweepShared(std::size_t budget);
    std::map<SharedKey, Shared> shared_;
    std::size_t sharedBytes_ = 0;
    std::uint64_t frames_ = 0;
    // The frame at which the heap is given back again after a new size (0:
    // none waiting).
    std::uint64_t trimAt_ = 0;
    Underlay underlay_;
    bool partial_ = true;
    bool drawn_ = false;  // the frame holds a whole drawing
    std::uint32_t drawnBackground_ = 0;
    std::uint64_t drawnImages_ = 0;  // BitmapData::changes() when last drawn
    std::vector<geom::Rectangle> redrawn_;
    std::uint64_t rasterCount_ = 0;
    // Name the list being recorded and shown_.
    std::uint64_t listId_ = 0;
    std::uint64_t shownId_ = 0;
    // Counts what, while recording, is still to change without any change
    // to the display list: rasters stretched until redrawn sharp, and
    // subtrees composed while they change.
    std::uint64_t unsettled_ = 0;
    // How deep the drawing is inside a cached subtree's raster.
    int intoSubtree_ = 0;
    // Counts the rasters stretched into a subtree's raster, which must then
    // be drawn again.
    std::uint64_t stretchedInside_ = 0;
    // Drawing afresh: the renderer whose choices this one follows, and the
    // caches it keeps for itself instead of on the objects.
    const Renderer* follows_ = nullptr;
    std::unordered_map<const display::DisplayObject*, std::unique_ptr<ObjectCache>> own_;
};

}  // namespace platform::render
