#include "platform/render/Renderer.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <variant>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TextLayoutEngine.hpp"
#include "platform/render/ObjectCache.hpp"
#include "platform/render/PixelTransform.hpp"
#include "platform/svg/SvgDocument.hpp"
#include "platform/text/PangoTextEngine.hpp"

namespace platform::render {

using display::BlendMode;
using display::DisplayObject;
using display::DisplayObjectContainer;

namespace {

cairo_operator_t operatorFor(BlendMode mode) {
    switch (mode) {
        case BlendMode::ADD:
            return CAIRO_OPERATOR_ADD;
        case BlendMode::DARKEN:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::DIFFERENCE:
            return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::ERASE:
            return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::HARDLIGHT:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case BlendMode::LIGHTEN:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::MULTIPLY:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::OVERLAY:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::SCREEN:
            return CAIRO_OPERATOR_SCREEN;
        case BlendMode::NORMAL:
        case BlendMode::LAYER:
            return CAIRO_OPERATOR_OVER;
    }
    return CAIRO_OPERATOR_OVER;
}

geom::Matrix fromCairo(const cairo_matrix_t& m) {
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void setCairoMatrix(cairo_t* cr, const geom::Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// Whole device pixels covering a box.
geom::Rectangle pixelBox(const geom::Rectangle& r) {
    double x0 = std::floor(r.left());
    double y0 = std::floor(r.top());
    return {x0, y0, std::ceil(r.right()) - x0, std::ceil(r.bottom()) - y0};
}

// Whether a device box can show inside the clip (with a margin for
// anti-aliased edges).
bool overlaps(const geom::Rectangle& box, const geom::Rectangle& clip) {
    return box.right() + 2 > clip.left() && box.left() - 2 < clip.right() && box.bottom() + 2 > clip.top() &&
           box.top() - 2 < clip.bottom();
}

std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    return a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull);
}

}  // namespace

Renderer::Renderer(std::shared_ptr<text::PangoTextEngine> text) : text_(std::move(text)) {}

Renderer::~Renderer() {
    if (frame_) cairo_surface_destroy(frame_);
}

std::uint64_t Renderer::textGeneration() const {
    return display::TextLayoutEngine::generation();
}

std::uint64_t Renderer::subtreeKey(DisplayObject& o) const {
    // A subtree's look depends on its objects, and on what they read from
    // outside the display list: text layout, and the pixels of images.
    return mix(mix(o.subtreeVersion(), textGeneration()), display::BitmapData::changes());
}

ObjectCache& Renderer::cacheOf(DisplayObject& o) {
    if (follows_) {
        std::unique_ptr<ObjectCache>& own = own_[&o];
        if (!own) own = std::make_unique<ObjectCache>();
        return *own;
    }
    std::shared_ptr<void>& slot = o.renderCache();
    if (!slot) slot = std::make_shared<ObjectCache>();
    // The slot holds nothing else, and reading it needs no count of owners.
    return *static_cast<ObjectCache*>(slot.get());
}

const ObjectCache* Renderer::followedCacheOf(DisplayObject& o) const {
    if (!follows_) return nullptr;
    return static_cast<const ObjectCache*>(o.renderCache().get());
}

void Renderer::ensureFrame(int width, int height, bool& resized) {
    width = std::max(1, width);
    height = std::max(1, height);
    resized = false;
    if (frame_ && cairo_image_surface_get_width(frame_) == width && cairo_image_surface_get_height(frame_) == height)
        return;
    if (frame_) cairo_surface_destroy(frame_);
    frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    resized = true;
}

void Renderer::paintBackground(cairo_t* cr, const PaintList::Box& area) const {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, double((background_ >> 16) & 0xFF) / 255.0, double((background_ >> 8) & 0xFF) / 255.0,
                         double(background_ & 0xFF) / 255.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

bool Renderer::render(display::Stage& stage, bool force) {
    bool resized = false;
    ensureFrame(stage.stageWidth(), stage.stageHeight(), resized);
    const std::uint64_t images = display::BitmapData::changes();
    if (!force && !resized && !blurry_ && !stage.isDirty() && images == drawnImages_) return false;
    drawnImages_ = images;
    blurry_ = false;
    // At a new size every raster is drawn again: the last frame's are of no
    // more use, and keeping them through the frame would hold both sizes.
    if (resized) {
        shown_.clear();
        underlay_.release();
    }
    // With the last frame's list gone, nothing can be copied from it.
    shownId_ = resized ? 0 : listId_;
    const int width = cairo_image_surface_get_width(frame_);
    const int height = cairo_image_surface_get_height(frame_);
    const PaintList::Box whole{0, 0, width, height};

    // First what reaches the frame, rasterising whatever needs it...
    list_.clear();
    // Unique across renderers, which may draw the same objects.
    static std::uint64_t lists = 0;
    listId_ = ++lists;
    State s;
    s.clip = {0, 0, double(width), double(height)};
    // An ERASE with no layer of its own erases within the stage's content
    // and shows the background, never a hole in the window.
    bool layered = containsErase(stage);
    if (layered) list_.groupBegin(whole);
    drawContents(nullptr, stage, s);
    if (layered) list_.groupEnd(1, CAIRO_OPERATOR_OVER);

    // ...then only where that differs from the frame on show.
    std::vector<PaintList::Box> boxes;
    bool all = force || resized || !partial_ || !drawn_ || background_ != drawnBackground_;
    std::size_t same = 0;
    if (!all) {
        boxes = list_.changedSince(shown_, &same);
        long area = 0;
        for (const auto& box : boxes) area += box.intersection(whole).area();
        // Past half the frame, clipping costs more than it saves.
        all = area * 2 > whole.area();
    }
    if (all) boxes = {whole};
    redrawn_.clear();
    // What lies beneath the first change is kept from frame to frame; a
    // frame drawn whole has no use for it.
    const std::size_t under = underlay_.prepare(width, height, background_, list_.underlayEnd(same));
    if (all) underlay_.release();
    cairo_t* cr = cairo_create(frame_);
    for (const auto& box : boxes) {
        PaintList::Box area = box.intersection(whole);
        if (area.empty()) continue;
        // Beneath the first change the underlay holds it all.
        std::size_t from = 0;
        if (under > 0 && !all) {
            underlay_.paint(cr, list_, area, [this](cairo_t* uc, const PaintList::Box& b) { paintBackground(uc, b); });
            from = under;
        } else {
            paintBackground(cr, area);
        }
        list_.replay(cr, area, from);
        redrawn_.push_back({double(area.x0), double(area.y0), double(area.x1 - area.x0), double(area.y1 - area.y0)});
    }
    cairo_destroy(cr);
    cairo_surface_flush(frame_);
    shown_.swap(list_);
    // The list before the one on show serves nothing more: what it alone
    // holds (rasters replaced this frame, art no longer shown) goes now.
    list_.clear();
    fold_.endFrame();
    // Shared rasters no frame has used for a while go, looked for now and
    // then.
    if (++frames_ % kSweep == 0) sweepShared(kSharedBytes);
#if defined(__GLIBC__)
    // The old size's rasters and tiles went during this frame, and what the
    // caches that wait before letting go (the blend folds, the shared
    // rasters) held of it goes later. Most of that lay in the heap (glibc
    // serves blocks the size of a tile from it once one such block has been
    // freed), where glibc keeps what is freed for later: after a full screen
    // of 8K and back that was 250 MB held with nothing in it, unless asked to
    // give it back. Asked once they have all let go, and once the size has
    // settled: giving back takes a frame's worth of time (13 ms after a
    // resize of the play scene), which a window being dragged to a new size
    // would otherwise pay at every step. Not for a first frame, which has no
    // old size, nor for a renderer drawing afresh.
    if (resized && drawn_ && !follows_) {
        trimAt_ = frames_ + kSharedKeep + 2 * kSweep;
    } else if (trimAt_ != 0 && frames_ >= trimAt_) {
        malloc_trim(0);
        trimAt_ = 0;
    }
#endif
    drawn_ = true;
    drawnBackground_ = background_;
    // A renderer drawing afresh only looks: the change it drew is still to
    // be drawn by the one it follows.
    if (!follows_) stage.clearDirty();
    // Changes that reach no pixel leave nothing to show.
    return !redrawn_.empty();
}

void Renderer::keepShared(const SharedKey& key, RasterCache& drawn) {
    auto kept = std::make_unique<RasterCache>();
    kept->adopt(drawn, 0);
    Shared& entry = shared_[key];
    if (entry.raster) sharedBytes_ -= entry.raster->bytes();
    sharedBytes_ += kept->bytes();
    entry = {std::move(kept), frames_};
    if (sharedBytes_ > kSharedBytes) sweepShared(kSharedBytes);
}

void Renderer::sweepShared(std::size_t budget) {
    for (auto it = shared_.begin(); it != shared_.end();) {
        if (frames_ - it->second.used <= kSharedKeep) {
            ++it;
            continue;
        }
        sharedBytes_ -= it->second.raster->bytes();
        it = shared_.erase(it);
    }
    // Still too many bytes: the least lately used go, one frame's at a time.
    while (sharedBytes_ > budget && shared_.size() > 1) {
        std::uint64_t oldest = frames_;
        for (const auto& [key, entry] : shared_) oldest = std::min(oldest, entry.used);
        if (oldest == frames_) break;  // all used this frame
        for (auto it = shared_.begin(); it != shared_.end();) {
            if (it->second.used != oldest) {
                ++it;
                continue;
            }
            sharedBytes_ -= it->second.raster->bytes();
            it = shared_.erase(it);
        }
    }
}

cairo_surface_t* Renderer::drawnAfresh(display::Stage& stage) const {
    // The art's drawable form, kept by each document, serves both: parsing is
    // no drawing, and keeps nothing that could go stale.
    Renderer fresh(text_);
    fresh.follows_ = this;
    fresh.background_ = background_;
    fresh.render(stage, true);
    return cairo_surface_reference(fresh.frame_);
}

void Renderer::paintRaster(cairo_t* cr, RasterCache& raster, const geom::Matrix& m, const State& s, cairo_operator_t op,
                           bool smooth) {
    if (cr) {
        raster.paint(cr, m, s.alpha, s.ct, op, smooth);
        return;
    }
    double alpha = s.alpha;
    cairo_surface_t* image = nullptr;
    std::uint64_t source = 0;
    geom::Matrix toDevice;
    if (!raster.prepare(m, s.ct, alpha, image, source, toDevice)) return;
    // The list holds a reference of its own.
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> held(image, cairo_surface_destroy);
    if (!(alpha > 0)) return;
    PaintList::Box box = PaintList::Box::covering(toDevice.transformRect(
        {0, 0, double(cairo_image_surface_get_width(image)), double(cairo_image_surface_get_height(image))}));
    // A pixel of margin for filtering and for snapping to whole pixels.
    box = PaintList::Box{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1}.intersection(PaintList::Box::covering(s.clip));
    list_.paint(image, source, s.ct, toDevice, alpha, op, smooth, box);
}

void Renderer::drawObject(cairo_t* cr, DisplayObject& object, const geom::Matrix& toDevice) {
    State s;
    s.toDevice = toDevice;
    double x0, y0, x1, y1;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    s.clip = {x0, y0, x1 - x0, y1 - y0};
    drawNode(cr, object, s);
}

void Renderer::drawNode(cairo_t* cr, DisplayObject& o, const State& s) {
    if (!o.visible() || !(o.alpha() > 0)) return;
    geom::Matrix m = o.transformMatrix();
    m.concat(s.toDevice);
    if (!(std::fabs(m.a * m.d - m.b * m.c) > 1e-12)) return;  // squashed flat: nothing shows
    State inner;
    inner.toDevice = m;
    inner.ct = o.colorTransform();
    inner.ct.concat(s.ct);
    inner.alpha = s.alpha * o.alpha();
    inner.clip = s.clip;
    cairo_operator_t op = operatorFor(o.blendMode());
    if (cr) {
        drawTransformed(cr, o, m, inner, op);
        return;
    }

    // Recording a frame: a subtree that changed in nothing, seen the same
    // way, adds what it added to the last frame.
    ObjectCache& oc = cacheOf(o);
    ObjectCache::Recorded& r = oc.recorded;
    const std::uint64_t key = subtreeKey(o);
    if (shownId_ != 0 && r.list == shownId_ && r.key == key && r.toDevice == m && r.ct == inner.ct &&
        r.alpha == inner.alpha && r.clip == inner.clip && r.op == op) {
        if (const auto at = list_.take(shown_, r.begin, r.end)) {
            r.begin = *at;
            r.end = list_.size();
            r.list = listId_;
            return;
        }
    }
    const std::size_t begin = list_.size();
    const std::uint64_t unsettled = unsettled_;
    drawTransformed(nullptr, o, m, inner, op);
    // Not when something inside is still to be drawn again sharp, or is
    // changing frame after frame.
    if (unsettled_ != unsettled) {
        r.list = 0;
        return;
    }
    r = {listId_, begin, list_.size(), key, m, inner.ct, inner.alpha, inner.clip, op};
}

void Renderer::drawTransformed(cairo_t* cr, DisplayObject& o, geom::Matrix m, State inner, cairo_operator_t op) {
    auto* container = o.asContainer();
    if (!container) {
        drawLeaf(cr, o, m, inner, op);
        return;
    }
    bool composed = false;
    if (o.cacheAsBitmap()) {
        if (cr || !composes(o, inner)) {
            drawCachedSubtree(cr, o, m, inner, op);
            return;
        }
        // Where its raster would stand: an upright raster at its own scale
        // is painted on whole pixels, so every child lands as it would
        // inside the raster, and the view looks the same whichever way it
        // is drawn.
        composed = true;
        if (std::fabs(m.b) < 1e-6 && std::fabs(m.c) < 1e-6 && m.a > 0 && m.d > 0) {
            m.tx = std::floor(m.tx + 0.5);
            m.ty = std::floor(m.ty + 0.5);
            inner.toDevice = m;
        }
    }
    // A cached subtree keeps its blends and erases to itself.
    bool isolate = o.blendMode() != BlendMode::NORMAL || (inner.alpha < 1 && drawCount(o, 2) >= 2) ||
                   (o.scrollRect() && containsErase(o)) || (composed && containsBlend(o));
    // With no context the frame's paint list records what would be done.
    if (cr) cairo_save(cr);
    bool clipped = false;
    if (o.scrollRect()) {
        const geom::Rectangle& r = *o.scrollRect();
        geom::Rectangle shown = m.transformRect(r);
        if (cr) {
            setCairoMatrix(cr, m);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_identity_matrix(cr);
            cairo_clip(cr);
        } else {
            list_.clipBegin(m, r, PaintList::Box::covering(shown).intersection(PaintList::Box::covering(inner.clip)));
            clipped = true;
        }
        inner.clip = inner.clip.intersection(shown);
    }
    if (isolate) {
        // Keep the group as small as what it can show.
        geom::Rectangle box = pixelBox(m.transformRect(o.localBounds(true))).intersection(pixelBox(inner.clip));
        if (!box.isEmpty()) {
            inner.clip = box;
            double groupAlpha = inner.alpha;
            inner.alpha = 1;
            if (cr) {
                cairo_identity_matrix(cr);
                cairo_rectangle(cr, box.x, box.y, box.width, box.height);
                cairo_clip(cr);
                cairo_push_group(cr);
                drawContents(cr, o, inner);
                cairo_pop_group_to_source(cr);
                cairo_set_operator(cr, op);
                cairo_paint_with_alpha(cr, groupAlpha);
            } else {
                list_.groupBegin(PaintList::Box::covering(box));
                drawContents(nullptr, o, inner);
                // Folded, the group's inside is gone from the list, and with
                // it what its children recorded.
                if (list_.groupEnd(groupAlpha, op, &fold_)) forgetRecorded(o);
            }
        }
    } else if (!inner.clip.isEmpty()) {
        drawContents(cr, o, inner);
    }
    if (cr) {
        cairo_restore(cr);
    } else if (clipped) {
        list_.clipEnd();
    }
}

void Renderer::drawContents(cairo_t* cr, DisplayObject& o, const State& inner) {
    auto* container = o.asContainer();
    if (!container) return;
    // A sprite draws its own drawing beneath its children.
    if (o.drawing()) drawLeaf(cr, o, inner.toDevice, inner, CAIRO_OPERATOR_OVER);
    // Children may be removed by nothing while drawing, but hold each one
    // anyway: a drawing callback must never see a child die under it.
    const auto& children = container->children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::shared_ptr<DisplayObject> child = children[i];
        drawNode(cr, *child, inner);
    }
}

bool Renderer::refresh(RasterCache& raster, const RasterCache* like, std::uint64_t key, const geom::Rectangle& bounds,
                       const geom::Matrix& m, const State& s, const std::function<void(cairo_t*)>& draw,
                       std::uint64_t art) {
    // A straight hairline has no area but still shows.
    if (!(bounds.width >= 0) || !(bounds.height >= 0) || (bounds.width == 0 && bounds.height == 0)) return false;
    // Art entirely outside what can show is neither drawn nor painted.
    if (!overlaps(m.transformRect(bounds), s.clip)) return false;
    double sx = std::hypot(m.a, m.b);
    double sy = std::hypot(m.c, m.d);
    if (follows_) {
        // Drawn at the scale the followed renderer drew it at, and by
        // itself: a shared raster must be what drawing it alone gives.
        if (like) like->drawnAt(key, sx, sy);
        art = 0;
    }
    bool blurry = false;
    bool reuse = raster.reusable(key, sx, sy, blurry);
    // A subtree's raster is kept until the subtree changes, long after its
    // children's scale has settled: one stretched in it would stay soft for
    // good, so that raster is drawn again once the scale settles. Drawing
    // the child anew at every scale a tween passes through would fill the
    // shared rasters instead.
    if (blurry && intoSubtree_ > 0) ++stretchedInside_;
    if (!reuse) {
        // The same art at the same scale is drawn once for all who show it.
        const SharedKey shared{art, std::bit_cast<std::uint64_t>(sx), std::bit_cast<std::uint64_t>(sy)};
        auto found = art ? shared_.find(shared) : shared_.end();
        if (found != shared_.end()) {
            raster.adopt(*found->second.raster, key);
            found->second.used = frames_;
        } else {
            cairo_t* rc = raster.begin(key, bounds, sx, sy);
            ++rasterCount_;
            if (rc) {
                draw(rc);
                raster.end(rc);
            }
            if (art) keepShared(shared, raster);
        }
    }
    if (blurry) {
        blurry_ = true;
        ++unsettled_;
    }
    return !raster.empty();
}

void Renderer::drawLeaf(cairo_t* cr, DisplayObject& o, const geom::Matrix& m, const State& s, cairo_operator_t op) {
    if (dynamic_cast<display::Bitmap*>(&o)) {
        drawBitmap(cr, o, m, s, op);
        return;
    }
    ObjectCache& oc = cacheOf(o);
    const ObjectCache* like = followedCacheOf(o);
    if (const display::Graphics* g = o.drawing()) {
        geom::Rectangle bounds;
        if (g->empty() || !g->bounds(true, bounds)) return;
        if (fillPlainRect(cr, oc, *g, m, s, op)) return;
        // A drawing of one SVG document alone looks the same wherever it is
        // drawn, and can share its raster.
        std::uint64_t art = 0;
        if (const auto& items = g->items(); items.size() == 1) {
            if (const auto* svg = std::get_if<display::GraphicsSvg>(&items.front())) art = svg->document->version();
        }
        const auto paint = [&](cairo_t* rc) { painter_.paint(rc, *g); };
        if (drawTiled(cr, oc.contentTiles, oc.content, o.contentVersion(), bounds, m, s, op, true, paint)) return;
        if (!refresh(oc.content, like ? &like->content : nullptr, o.contentVersion(), bounds, m, s, paint, art)) return;
    } else if (auto* field = dynamic_cast<display::TextField*>(&o)) {
        if (!text_) return;
        geom::Rectangle bounds{0, 0, field->boxWidth(), field->boxHeight()};
        if (!refresh(oc.content, like ? &like->content : nullptr, mix(o.contentVersion(), textGeneration()), bounds, m,
                     s, [&](cairo_t* rc) { text_->drawField(rc, *field); }))
            return;
    } else {
        return;
    }
    paintRaster(cr, oc.content, m, s, op);
}

// A letterbox or a dimming veil is one rectangle of one colour the size of
// the stage: as a raster it would cost a stage-sized image, kept and painted
// every time, where a fill costs nothing to keep and is exact at any scale.
bool Renderer::fillPlainRect(cairo_t* cr, ObjectCache& oc, const display::Graphics& g, const geom::Matrix& m,
                             const State& s, cairo_operator_t op) {
    const auto& items = g.items();
    if (items.size() != 1 || op != CAIRO_OPERATOR_OVER) return false;
    const auto* path = std::get_if<display::GraphicsPath>(&items.front());
    if (!path || !path->fill || path->fill->bitmap || (path->line && path->line->alpha > 0)) return false;
    using Kind = display::PathSegment::Kind;
    const auto& p = path->segments;
    if (p.size() != 5 || p[0].kind != Kind::MoveTo || p[1].kind != Kind::LineTo || p[2].kind != Kind::LineTo ||
        p[3].kind != Kind::LineTo || p[4].kind != Kind::Close)
        return false;
    // Corners in turn, each sharing an edge with the one before.
    if (!(p[1].y == p[0].y && p[2].x == p[1].x && p[3].y == p[2].y && p[3].x == p[0].x)) return false;
    if (m.b != 0 || m.c != 0 || PixelTransform::needsPixels(s.ct)) return false;
    const double x0 = m.a * p[0].x + m.tx;
    const double x1 = m.a * p[2].x + m.tx;
    const double y0 = m.d * p[0].y + m.ty;
    const double y1 = m.d * p[2].y + m.ty;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
    oc.content.release();
    const double alpha = s.alpha * std::clamp(s.ct.alphaMultiplier, 0.0, 1.0) * std::clamp(path->fill->alpha, 0.0, 1.0);
    const geom::Rectangle rect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    if (!(alpha > 0) || rect.isEmpty()) return true;
    if (cr) {
        PaintList::fillRect(cr, rect, path->fill->color, alpha);
    } else {
        list_.fill(rect, path->fill->color, alpha,
                   PaintList::Box::covering(rect).intersection(PaintList::Box::covering(s.clip)));
    }
    return true;
}

void Renderer::drawBitmap(cairo_t* cr, DisplayObject& o, const geom::Matrix& m, const State& s, cairo_operator_t op) {
    auto& bitmap = static_cast<display::Bitmap&>(o);
    const auto& data = bitmap.bitmapData();
    if (!data || !data->surface()) return;
    ObjectCache& oc = cacheOf(o);
    const ObjectCache* like = followedCacheOf(o);
    // Resampled once to the scale it is shown at, as vector art is: a
    // scaled image painted every frame costs many times a plain one.
    std::uint64_t key = mix(mix(o.contentVersion(), reinterpret_cast<std::uintptr_t>(data.get())), data->version());
    const bool smooth = bitmap.smoothing();
    const auto paint = [&](cairo_t* rc) {
        cairo_set_source_surface(rc, data->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(rc), smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
        cairo_paint(rc);
    };
    if (drawTiled(cr, oc.contentTiles, oc.content, key, data->rect(), m, s, op, smooth, paint)) return;
    if (!refresh(oc.content, like ? &like->content : nullptr, key, data->rect(), m, s, paint)) return;
    paintRaster(cr, oc.content, m, s, op, smooth);
}

// Art larger than a raster may be (the map of islands, 1200 x 8280; the
// sea behind it on a screen of 8K) would otherwise be drawn at a lower scale
// and stretched: blurred, and, stretched, drawn whole whenever any part of
// it is drawn again (see PaintList), so that a small change over it costs
// the whole of it. Drawn at its own scale in tiles painted on whole pixels,
// each part of it is painted pixel for pixel, and only what can show is
// kept.
bool Renderer::drawTiled(cairo_t* cr, ObjectCache::Tiles& tiles, RasterCache& whole, std::uint64_t key,
                         const geom::Rectangle& bounds, const geom::Matrix& m, const State& s, cairo_operator_t op,
                         bool smooth, const std::function<void(cairo_t*)>& draw) {
    // Not such content, or no longer: the tiles it had go.
    const auto notTiled = [&tiles] {
        tiles.drawn.clear();
        return false;
    };
    if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0) || !std::isfinite(m.tx) || !std::isfinite(m.ty))
        return notTiled();
    if (!(bounds.width >= 0) || !(bounds.height >= 0)) return notTiled();
    const double sx = m.a;
    const double sy = m.d;
    // Bilinear filtering reaches a little past the image's edge.
    const double margin = 1 + std::ceil(std::max(sx, sy));
    const double left = std::floor(bounds.left() * sx) - margin;
    const double top = std::floor(bounds.top() * sy) - margin;
    const double right = std::ceil(bounds.right() * sx) + margin;
    const double bottom = std::ceil(bounds.bottom() * sy) + margin;
    if (!(right - left > RasterCache::kMaxSide || bottom - top > RasterCache::kMaxSide)) return notTiled();
    // Far too large to be drawn at all at this scale: stretched, as before.
    constexpr double kFarSide = 1 << 20;
    if (!(right - left < kFarSide && bottom - top < kFarSide)) return notTiled();
    whole.release();
    // On whole pixels, so that the tiles meet exactly.
    geom::Matrix at = m;
    at.tx = std::floor(m.tx + 0.5);
    at.ty = std::floor(m.ty + 0.5);
    // The image's pixels that can show, counted as the tiles are.
    const double vx0 = std::max(left, std::floor(s.clip.left() - at.tx) - 2);
    const double vy0 = std::max(top, std::floor(s.clip.top() - at.ty) - 2);
    const double vx1 = std::min(right, std::ceil(s.clip.right() - at.tx) + 2);
    const double vy1 = std::min(bottom, std::ceil(s.clip.bottom() - at.ty) + 2);
    if (cr && vx1 - vx0 <= RasterCache::kMaxSide && vy1 - vy0 <= RasterCache::kMaxSide) {
        // Into a raster of its own already (a tile of a cached view): the
        // part that shows there, once.
        if (!(vx0 < vx1 && vy0 < vy1)) return true;
        RasterCache part;
        cairo_t* rc = part.beginTile(key, sx, sy, int(vx0), int(vy0), int(vx1), int(vy1));
        ++rasterCount_;
        if (rc) {
            draw(rc);
            part.end(rc);
        }
        if (!part.empty()) paintRaster(cr, part, at, s, op, smooth);
        return true;
    }
    if (tiles.key != key || tiles.sx != sx || tiles.sy != sy) {
        tiles.drawn.clear();
        tiles.key = key;
        tiles.sx = sx;
        tiles.sy = sy;
    }
    std::map<std::pair<int, int>, std::unique_ptr<RasterCache>> shown;
    if (vx0 < vx1 && vy0 < vy1) {
        const int c0 = int(std::floor(vx0 / kTile));
        const int c1 = int(std::floor((vx1 - 1) / kTile));
        const int r0 = int(std::floor(vy0 / kTile));
        const int r1 = int(std::floor((vy1 - 1) / kTile));
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                auto found = tiles.drawn.find({c, r});
                std::unique_ptr<RasterCache> tile;
                if (found != tiles.drawn.end()) {
                    tile = std::move(found->second);
                } else {
                    tile = std::make_unique<RasterCache>();
                    const int x0 = std::max(int(left), c * kTile);
                    const int y0 = std::max(int(top), r * kTile);
                    const int x1 = std::min(int(right), (c + 1) * kTile);
                    const int y1 = std::min(int(bottom), (r + 1) * kTile);
                    cairo_t* rc = tile->beginTile(key, sx, sy, x0, y0, x1, y1);
                    ++rasterCount_;
                    if (rc) {
                        draw(rc);
                        tile->end(rc);
                    }
                }
                if (!tile->empty()) paintRaster(cr, *tile, at, s, op, smooth);
                shown[{c, r}] = std::move(tile);
            }
        }
    }
    tiles.drawn.swap(shown);
    return true;
}

void Renderer::drawCachedSubtree(cairo_t* cr, DisplayObject& o, const geom::Matrix& m, const State& s,
                                 cairo_operator_t op) {
    ObjectCache& oc = cacheOf(o);
    geom::Rectangle bounds = o.localBounds(true);
    auto drawInto = [&](cairo_t* rc) {
        cairo_matrix_t cm;
        cairo_get_matrix(rc, &cm);
        State c;
        c.toDevice = fromCairo(cm);
        cairo_surface_t* target = cairo_get_target(rc);
        c.clip = {0, 0, double(cairo_image_surface_get_width(target)), double(cairo_image_surface_get_height(target))};
        if (o.scrollRect()) {
            const geom::Rectangle& r = *o.scrollRect();
            cairo_rectangle(rc, r.x, r.y, r.width, r.height);
            cairo_clip(rc);
        }
        ++intoSubtree_;
        drawContents(rc, o, c);
        --intoSubtree_;
    };
    const ObjectCache* like = followedCacheOf(o);
    const std::uint64_t stretched = stretchedInside_;
    if (drawTiled(cr, oc.subtreeTiles, oc.subtree, subtreeKey(o), bounds, m, s, op, true, drawInto)) {
        // Tiles holding art that was only stretched are drawn again once
        // its scale settles.
        if (stretchedInside_ != stretched) oc.subtreeTiles.drawn.clear();
        return;
    }
    const bool shown = refresh(oc.subtree, like ? &like->subtree : nullptr, subtreeKey(o), bounds, m, s, drawInto);
    if (stretchedInside_ != stretched) oc.subtree.stale();
    if (!shown) return;
    paintRaster(cr, oc.subtree, m, s, op);
}

bool Renderer::composes(DisplayObject& o, const State& s) {
    if (follows_) {
        const ObjectCache* like = followedCacheOf(o);
        return like && like->composedIn == follows_->listId_;
    }
    ObjectCache& oc = cacheOf(o);
    std::uint64_t key = subtreeKey(o);
    bool changed = key != oc.seenKey;
    // A change now and then is rasterised, as is the first sight; only one
    // that goes on frame after frame (a pulse, a sway) is worth composing.
    bool again = changed && oc.changedLast;
    oc.seenKey = key;
    oc.changedLast = changed;
    // A tint, or an alpha that a colour transform carries, applies to the
    // subtree as one image.
    if (!again || PixelTransform::needsPixels(s.ct) || !(s.ct.alphaMultiplier >= 1)) return false;
    // Drawn anew once the subtree settles; until then it is of no use.
    oc.subtree.release();
    oc.composedIn = listId_;
    ++unsettled_;
    return true;
}

void Renderer::forgetRecorded(DisplayObject& o) {
    auto* container = o.asContainer();
    if (!container) return;
    for (const auto& child : container->children()) {
        cacheOf(*child).recorded.list = 0;
        forgetRecorded(*child);
    }
}

int Renderer::drawCount(DisplayObject& o, int limit) {
    // Stops at `limit`: only whether a group is needed is asked.
    int n = 0;
    if (const display::Graphics* g = o.drawing()) n += g->empty() ? 0 : 1;
    if (dynamic_cast<display::TextField*>(&o)) n += 1;
    if (auto* b = dynamic_cast<display::Bitmap*>(&o)) n += b->bitmapData() ? 1 : 0;
    if (auto* c = o.asContainer()) {
        for (const auto& child : c->children()) {
            if (n >= limit) break;
            if (child->visible() && child->alpha() > 0) n += drawCount(*child, limit - n);
        }
    }
    return n;
}

bool Renderer::containsBlend(DisplayObject& o) {
    return contains(o, false);
}

bool Renderer::containsErase(DisplayObject& o) {
    return contains(o, true);
}

bool Renderer::contains(DisplayObject& o, bool erase) {
    auto* c = o.asContainer();
    if (!c) return false;
    for (const auto& child : c->children()) {
        if (!child->visible()) continue;
        const BlendMode mode = child->blendMode();
        const bool hit = erase ? mode == BlendMode::ERASE : mode != BlendMode::NORMAL;
        // Layers keep what is inside to themselves: a cached child, however
        // it is drawn, and for an erase also a scroll rect or a blend, which
        // are drawn as groups.
        const bool layer = child->cacheAsBitmap() || (erase && (child->scrollRect() || mode != BlendMode::NORMAL));
        if (hit || (!layer && contains(*child, erase))) return true;
    }
    return false;
}

}  // namespace platform::render
