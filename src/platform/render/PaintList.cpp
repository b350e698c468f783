#include "platform/render/PaintList.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "platform/render/DrawnTiles.hpp"
#include "platform/render/PixelTransform.hpp"
#include "platform/render/RasterCache.hpp"

namespace platform::render {

namespace {

// No box needs to reach further than this; it also keeps the arithmetic
// far from overflow.
constexpr double kFar = 1 << 28;

int clampedFloor(double v) {
    if (!(v > -kFar)) return -int(kFar);
    if (!(v < kFar)) return int(kFar);
    return int(std::floor(v));
}

int clampedCeil(double v) {
    if (!(v > -kFar)) return -int(kFar);
    if (!(v < kFar)) return int(kFar);
    return int(std::ceil(v));
}

std::uint64_t mixIn(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t bitsOf(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Doubles compared bit for bit: the same numbers drew the same pixels.
bool same(double a, double b) {
    return bitsOf(a) == bitsOf(b);
}

bool same(const geom::Matrix& a, const geom::Matrix& b) {
    return same(a.a, b.a) && same(a.b, b.b) && same(a.c, b.c) && same(a.d, b.d) && same(a.tx, b.tx) && same(a.ty, b.ty);
}

bool same(const geom::Rectangle& a, const geom::Rectangle& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.width, b.width) && same(a.height, b.height);
}

bool same(const geom::ColorTransform& a, const geom::ColorTransform& b) {
    return same(a.redMultiplier, b.redMultiplier) && same(a.greenMultiplier, b.greenMultiplier) &&
           same(a.blueMultiplier, b.blueMultiplier) && same(a.alphaMultiplier, b.alphaMultiplier) &&
           same(a.redOffset, b.redOffset) && same(a.greenOffset, b.greenOffset) && same(a.blueOffset, b.blueOffset) &&
           same(a.alphaOffset, b.alphaOffset);
}

// More boxes than this are not worth clipping to one by one.
constexpr std::size_t kMaxBoxes = 16;

}  // namespace

PaintList::Box PaintList::Box::intersection(const Box& o) const {
    Box r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? Box{} : r;
}

PaintList::Box PaintList::Box::unionWith(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PaintList::Box PaintList::Box::covering(const geom::Rectangle& r) {
    if (r.isEmpty()) return {};
    return {clampedFloor(r.left()), clampedFloor(r.top()), clampedCeil(r.right()), clampedCeil(r.bottom())};
}

PaintList::~PaintList() {
    releaseImages();
}

void PaintList::clear() {
    releaseImages();
    ops_.clear();
    open_.clear();
}

void PaintList::releaseImages() {
    for (Op& op : ops_) {
        if (op.image) cairo_surface_destroy(op.image);
        op.image = nullptr;
    }
}

void PaintList::push(Op op) {
    ops_.push_back(std::move(op));
}

std::optional<std::size_t> PaintList::take(PaintList& other, std::size_t begin, std::size_t end) {
    if (begin > end || end > other.ops_.size()) return std::nullopt;
    const std::size_t at = ops_.size();
    for (std::size_t i = begin; i < end; ++i) {
        Op& was = other.ops_[i];
        // The image goes with it; the comparison needs none.
        Op o = std::move(was);
        was.image = nullptr;
        // Nested begins and ends keep pointing at each other.
        o.end = o.end - begin + at;
        o.begin = o.begin - begin + at;
        o.from = i;
        ops_.push_back(std::move(o));
    }
    return at;
}

void PaintList::paint(cairo_surface_t* image, std::uint64_t source, const geom::ColorTransform& ct,
                      const geom::Matrix& imageToDevice, double alpha, cairo_operator_t op, bool smooth,
                      const Box& box) {
    if (box.empty() || !image) return;
    Op o;
    o.kind = Kind::Paint;
    o.image = cairo_surface_reference(image);
    o.source = source;
    o.ct = ct;
    o.matrix = imageToDevice;
    o.alpha = alpha;
    o.op = op;
    o.smooth = smooth;
    o.box = box;
    o.whole = !RasterCache::plain(imageToDevice);
    if (o.whole) {
        o.grow = box;
        // Wholly inside the clips around it, whatever their edges, it is
        // painted clipped to its own box alone: then how much of those
        // clips is drawn cannot change it.
        const Box full = Box::covering(imageToDevice.transformRect(
            {0, 0, double(cairo_image_surface_get_width(image)), double(cairo_image_surface_get_height(image))}));
        o.unclipped = !full.empty() && Box{full.x0 - 1, full.y0 - 1, full.x1 + 1, full.y1 + 1} == box;
        for (std::size_t at : open_) {
            const Op& clip = ops_[at];
            if (clip.kind == Kind::ClipBegin && clip.soft && !clip.holds(box)) o.unclipped = false;
        }
        if (o.unclipped) {
            push(std::move(o));
            return;
        }
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            const Op& clip = ops_[*it];
            if (clip.kind != Kind::ClipBegin) continue;
            if (clip.soft) o.grow = o.grow.unionWith(clip.box);
            break;
        }
    }
    push(std::move(o));
}

bool PaintList::Op::holds(const Box& inside) const {
    // Upright, with the pixels it covers whole.
    if (std::fabs(matrix.b) > 1e-9 || std::fabs(matrix.c) > 1e-9) return false;
    const geom::Rectangle shown = matrix.transformRect(rect);
    const Box whole{clampedCeil(shown.left()), clampedCeil(shown.top()), clampedFloor(shown.right()),
                    clampedFloor(shown.bottom())};
    return !inside.empty() && whole.x0 <= inside.x0 && whole.y0 <= inside.y0 && whole.x1 >= inside.x1 &&
           whole.y1 >= inside.y1;
}

void PaintList::fill(const geom::Rectangle& rect, std::uint32_t rgb, double alpha, const Box& box) {
    if (box.empty() || !(alpha > 0)) return;
    Op o;
    o.kind = Kind::Fill;
    o.rect = rect;
    o.source = rgb;
    o.alpha = std::min(alpha, 1.0);
    o.box = box;
    push(std::move(o));
}

void PaintList::fillRect(cairo_t* cr, const geom::Rectangle& rect, std::uint32_t rgb, double alpha) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_set_source_rgba(cr, double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0,
                          double(rgb & 0xFF) / 255.0, alpha);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_fill(cr);
    cairo_restore(cr);
}

void PaintList::clipBegin(const geom::Matrix& toDevice, const geom::Rectangle& rect, const Box& box) {
    Op o;
    o.kind = Kind::ClipBegin;
    o.matrix = toDevice;
    o.rect = rect;
    o.box = box;
    const geom::Rectangle shown = toDevice.transformRect(rect);
    auto whole = [](double v) { return v == std::floor(v); };
    o.soft = std::fabs(toDevice.b) > 1e-9 || std::fabs(toDevice.c) > 1e-9 || !whole(shown.left()) ||
             !whole(shown.top()) || !whole(shown.right()) || !whole(shown.bottom());
    open_.push_back(ops_.size());
    push(std::move(o));
}

void PaintList::clipEnd() {
    if (open_.empty()) return;
    std::size_t begin = open_.back();
    open_.pop_back();
    ops_[begin].end = ops_.size();
    Op o;
    o.kind = Kind::ClipEnd;
    o.box = ops_[begin].box;
    o.begin = begin;
    push(std::move(o));
}

void PaintList::groupBegin(const Box& box) {
    Op o;
    o.kind = Kind::GroupBegin;
    o.box = box;
    open_.push_back(ops_.size());
    push(std::move(o));
}

bool PaintList::groupEnd(double alpha, cairo_operator_t op, BlendFold* fold) {
    if (open_.empty()) return false;
    std::size_t begin = open_.back();
    open_.pop_back();
    if (fold && folded(begin, alpha, op, *fold)) return true;
    ops_[begin].end = ops_.size();
    Op o;
    o.kind = Kind::GroupEnd;
    o.alpha = alpha;
    o.op = op;
    o.box = ops_[begin].box;
    o.begin = begin;
    push(std::move(o));
    return false;
}

bool PaintList::folded(std::size_t begin, double alpha, cairo_operator_t op, BlendFold& fold) {
    if (ops_.size() != begin + 3) return false;
    const Op& base = ops_[begin + 1];
    const Op& over = ops_[begin + 2];
    // Both unscaled, so each lands on whole pixels; the base fully there.
    if (base.kind != Kind::Paint || over.kind != Kind::Paint || base.whole || over.whole) return false;
    if (base.op != CAIRO_OPERATOR_OVER || !(base.alpha >= 1) || !BlendFold::folds(over.op)) return false;
    // A tinted image is made anew for each paint and named by its raster:
    // its pixels have no name of their own to fold by.
    if (PixelTransform::needsPixels(base.ct) || PixelTransform::needsPixels(over.ct)) return false;
    auto placed = [](const Op& o) {
        return BlendFold::Image{o.image, o.source, int(std::round(o.matrix.tx)), int(std::round(o.matrix.ty))};
    };
    const Box& box = ops_[begin].box;
    BlendFold::Image image;
    if (!fold.fold(placed(base), placed(over), over.op, over.alpha, {box.x0, box.y0, box.x1, box.y1}, image))
        return false;
    for (std::size_t i = begin; i < ops_.size(); ++i) {
        if (ops_[i].image) cairo_surface_destroy(ops_[i].image);
    }
    ops_.resize(begin);
    geom::Matrix at;
    at.translate(image.x, image.y);
    const Box shown{image.x, image.y, image.x + cairo_image_surface_get_width(image.image),
                    image.y + cairo_image_surface_get_height(image.image)};
    paint(image.image, image.source, geom::ColorTransform{}, at, alpha, op, true, shown.intersection(box));
    return true;
}

// A group's drawing kept in tiles, each drawn once it is first needed.
struct PaintList::Flat {
    static constexpr int kTile = 64;
    cairo_surface_t* surface = nullptr;
    DrawnTiles drawn;
    Flat() = default;
    Flat(const Flat&) = delete;
    Flat& operator=(const Flat&) = delete;
    ~Flat() {
        if (surface) cairo_surface_destroy(surface);
    }
};

PaintList::Box PaintList::grownToWholeImages(Box region, std::size_t first, std::size_t last, const Box& within) const {
    for (bool again = true; again;) {
        again = false;
        for (std::size_t j = first; j < last; ++j) {
            const Op& in = ops_[j];
            if (!in.whole || in.box.intersection(region).empty()) continue;
            Box grown = region.unionWith(in.grow).intersection(within);
            if (!(grown == region)) {
                region = grown;
                again = true;
            }
        }
    }
    return region;
}

std::size_t PaintList::underlayEnd(std::size_t same) const {
    same = std::min(same, ops_.size());
    std::size_t end = 0;
    int groups = 0;
    for (std::size_t i = 0; i < same; ++i) {
        const Op& o = ops_[i];
        if (o.kind == Kind::GroupBegin) ++groups;
        if (o.kind == Kind::GroupEnd) --groups;
        // Painted straight onto the frame with another operator, it would
        // combine with the background differently than with the underlay.
        if (groups == 0 && (o.kind == Kind::Paint || o.kind == Kind::GroupEnd) && o.op != CAIRO_OPERATOR_OVER) break;
        if (groups == 0) end = i + 1;
    }
    return end;
}

void PaintList::replayPrefix(cairo_t* cr, const Box& area, std::size_t end) const {
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    cairo_clip(cr);
    replayRange(cr, area, 0, std::min(end, ops_.size()), 0);
}

void PaintList::replay(cairo_t* cr, const Box& area, std::size_t from) const {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    cairo_clip(cr);
    replayRange(cr, area, 0, ops_.size(), from);
    cairo_restore(cr);
}

bool PaintList::paintFlat(cairo_t* cr, std::size_t begin, const Box& shown) const {
    const Op& o = ops_[begin];
    const Box& box = o.box;
    const int w = box.x1 - box.x0;
    const int h = box.y1 - box.y0;
    if (!o.flat) {
        auto flat = std::make_shared<Flat>();
        flat->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(flat->surface) != CAIRO_STATUS_SUCCESS) return false;
        // Device pixels in, the group's own out.
        cairo_surface_set_device_offset(flat->surface, -box.x0, -box.y0);
        flat->drawn = DrawnTiles(box, Flat::kTile);
        o.flat = std::move(flat);
    }
    Flat& flat = *o.flat;
    Box missing = flat.drawn.missing(shown);
    if (!missing.empty()) {
        missing = grownToWholeImages(missing, begin + 1, o.end, box);
        cairo_t* fc = cairo_create(flat.surface);
        cairo_rectangle(fc, missing.x0, missing.y0, missing.x1 - missing.x0, missing.y1 - missing.y0);
        cairo_clip(fc);
        cairo_set_operator(fc, CAIRO_OPERATOR_CLEAR);
        cairo_paint(fc);
        cairo_set_operator(fc, CAIRO_OPERATOR_OVER);
        replayRange(fc, missing, begin + 1, o.end, 0);
        cairo_destroy(fc);
        cairo_surface_flush(flat.surface);
        flat.drawn.mark(missing);
    }
    // As the group would be painted once drawn; its device offset puts it
    // in place.
    const Op& end = ops_[o.end];
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, flat.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, end.op);
    cairo_paint_with_alpha(cr, end.alpha);
    cairo_restore(cr);
    return true;
}

bool PaintList::paintCutGroup(cairo_t* cr, const Box& area, std::size_t begin, std::size_t outer) const {
    // Cairo makes a group the size of the clip, and fits its fixed-point
    // transform of a scaled or turned image to the middle of what it draws,
    // counted from the group's corner: in a group cut short by the part of
    // the frame drawn again, such an image comes out a shade apart from the
    // same group drawn whole. Such a group is drawn here on a surface whose
    // corner is its box's, as when it is drawn whole.
    const Op& o = ops_[begin];
    // The clips around a group hold its box: only the part drawn can cut it.
    if (area.x0 <= o.box.x0 && area.y0 <= o.box.y0) return false;
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const Box drawn = Box{clampedFloor(x0), clampedFloor(y0), clampedCeil(x1), clampedCeil(y1)}.intersection(o.box);
    if (drawn.empty() || (drawn.x0 == o.box.x0 && drawn.y0 == o.box.y0) ||
        std::none_of(ops_.begin() + long(begin) + 1, ops_.begin() + long(o.end), [](const Op& in) { return in.whole; }))
        return false;
    const int width = drawn.x1 - o.box.x0;
    const int height = drawn.y1 - o.box.y0;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0) return false;
    // Only the part drawn is cleared: nothing is drawn or read outside it,
    // and clearing the rest would cost more than the drawing.
    std::unique_ptr<unsigned char[]> pixels(
        new (std::nothrow) unsigned char[std::size_t(stride) * std::size_t(height)]);
    if (!pixels) return false;
    for (int y = drawn.y0; y < drawn.y1; ++y)
        std::memset(pixels.get() + std::ptrdiff_t(y - o.box.y0) * stride + std::ptrdiff_t(drawn.x0 - o.box.x0) * 4, 0,
                    std::size_t(drawn.x1 - drawn.x0) * 4);
    cairo_surface_t* group =
        cairo_image_surface_create_for_data(pixels.get(), CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(group) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(group);
        return false;
    }
    cairo_surface_set_device_offset(group, -o.box.x0, -o.box.y0);
    cairo_t* gc = cairo_create(group);
    // Clipped as a group pushed here would be: by the same clips, in the
    // same order.
    cairo_rectangle(gc, area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
    cairo_clip(gc);
    for (std::size_t k = outer; k < begin; ++k) {
        const Op& in = ops_[k];
        // Those it lies in, opened on `cr` since it was clipped to `area`.
        if ((in.kind != Kind::ClipBegin && in.kind != Kind::GroupBegin) || in.end <= begin) continue;
        if (in.kind == Kind::ClipBegin) {
            cairo_matrix_t cm;
            cairo_matrix_init(&cm, in.matrix.a, in.matrix.b, in.matrix.c, in.matrix.d, in.matrix.tx, in.matrix.ty);
            cairo_set_matrix(gc, &cm);
            cairo_rectangle(gc, in.rect.x, in.rect.y, in.rect.width, in.rect.height);
            cairo_identity_matrix(gc);
        } else {
            cairo_rectangle(gc, in.box.x0, in.box.y0, in.box.x1 - in.box.x0, in.box.y1 - in.box.y0);
        }
        cairo_clip(gc);
    }
    cairo_rectangle(gc, o.box.x0, o.box.y0, o.box.x1 - o.box.x0, o.box.y1 - o.box.y0);
    cairo_clip(gc);
    replayRange(gc, area, begin + 1, o.end, 0, outer);
    cairo_destroy(gc);
    cairo_surface_flush(group);
    // Painted as a group is once drawn.
    const Op& end = ops_[o.end];
    cairo_save(cr);
    cairo_set_source_surface(cr, group, 0, 0);
    // Pixel for pixel, so that nothing outside the part cleared is read.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, end.op);
    cairo_paint_with_alpha(cr, end.alpha);
    cairo_restore(cr);
    // Its pixels go with `pixels`: nothing may reach them after this.
    cairo_surface_finish(group);
    cairo_surface_destroy(group);
    return true;
}

void PaintList::replayRange(cairo_t* cr, const Box& area, std::size_t first, std::size_t last, std::size_t from,
                            std::size_t outer) const {
    if (outer == kNone) outer = first;
    for (std::size_t i = first; i < last; ++i) {
        const Op& o = ops_[i];
        // Before `from` only the clips it lies in count; whatever else comes
        // before it is hidden, nested operations with their begins.
        if (i < from && !(o.kind == Kind::ClipBegin && o.end > from)) {
            if (o.kind == Kind::ClipBegin || o.kind == Kind::GroupBegin) i = o.end > i ? o.end : last;
            continue;
        }
        switch (o.kind) {
            case Kind::Paint: {
                const Box shown = o.box.intersection(area);
                if (!o.image || shown.empty()) break;
                if (o.unclipped) {
                    cairo_save(cr);
                    cairo_reset_clip(cr);
                    cairo_identity_matrix(cr);
                    cairo_rectangle(cr, shown.x0, shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0);
                    cairo_clip(cr);
                }
                RasterCache::paintImage(cr, o.image, o.matrix, o.alpha, o.op, o.smooth);
                if (o.unclipped) cairo_restore(cr);
                break;
            }
            case Kind::Fill:
                if (!o.box.intersection(area).empty()) fillRect(cr, o.rect, std::uint32_t(o.source), o.alpha);
                break;
            case Kind::ClipBegin: {
                if (o.box.intersection(area).empty()) {
                    i = o.end > i ? o.end : last;  // nothing inside can show here
                    break;
                }
                cairo_save(cr);
                cairo_matrix_t cm;
                cairo_matrix_init(&cm, o.matrix.a, o.matrix.b, o.matrix.c, o.matrix.d, o.matrix.tx, o.matrix.ty);
                cairo_set_matrix(cr, &cm);
                cairo_rectangle(cr, o.rect.x, o.rect.y, o.rect.width, o.rect.height);
                cairo_identity_matrix(cr);
                cairo_clip(cr);
                break;
            }
            case Kind::ClipEnd:
                cairo_restore(cr);
                break;
            case Kind::GroupBegin:
                if (o.box.intersection(area).empty()) {
                    i = o.end > i ? o.end : last;
                    break;
                }
                // A group as it was the frame before is painted from what it
                // drew then.
                if (o.from != kNone && o.end < last && paintFlat(cr, i, o.box.intersection(area))) {
                    i = o.end;
                    break;
                }
                cairo_save(cr);
                cairo_identity_matrix(cr);
                cairo_rectangle(cr, o.box.x0, o.box.y0, o.box.x1 - o.box.x0, o.box.y1 - o.box.y0);
                cairo_clip(cr);
                if (o.end < last && paintCutGroup(cr, area, i, outer)) {
                    cairo_restore(cr);
                    i = o.end;
                    break;
                }
                cairo_push_group(cr);
                break;
            case Kind::GroupEnd:
                cairo_pop_group_to_source(cr);
                cairo_set_operator(cr, o.op);
                cairo_paint_with_alpha(cr, o.alpha);
                cairo_restore(cr);
                break;
        }
    }
}

bool PaintList::Op::sameAs(const Op& o) const {
    if (kind != o.kind || !(box == o.box)) return false;
    switch (kind) {
        case Kind::Paint:
            return source == o.source && op == o.op && smooth == o.smooth && same(alpha, o.alpha) &&
                   same(matrix, o.matrix) && same(ct, o.ct);
        case Kind::Fill:
            return source == o.source && same(alpha, o.alpha) && same(rect, o.rect);
        case Kind::ClipBegin:
            return same(matrix, o.matrix) && same(rect, o.rect);
        case Kind::GroupEnd:
            return op == o.op && same(alpha, o.alpha);
        case Kind::ClipEnd:
        case Kind::GroupBegin:
            return true;
    }
    return false;
}

std::uint64_t PaintList::Op::hash() const {
    std::uint64_t h = std::uint64_t(kind) + 1;
    h = mixIn(h, std::uint64_t(std::uint32_t(box.x0)) << 32 | std::uint32_t(box.y0));
    h = mixIn(h, std::uint64_t(std::uint32_t(box.x1)) << 32 | std::uint32_t(box.y1));
    h = mixIn(h, source);
    h = mixIn(h, bitsOf(matrix.tx));
    h = mixIn(h, bitsOf(matrix.ty));
    h = mixIn(h, bitsOf(alpha));
    h = mixIn(h, bitsOf(rect.x));
    h = mixIn(h, bitsOf(rect.width));
    return h;
}

std::vector<PaintList::Box> PaintList::changedSince(const PaintList& before, std::size_t* same) const {
    // A copied operation pairs with the one it copies. The others look for
    // theirs a little way ahead among the earlier operations nothing copied:
    // what a walked subtree draws again comes in the same order as before.
    constexpr std::size_t kReach = 32;
    std::vector<bool> paired(before.ops_.size(), false);
    std::vector<bool> copied(before.ops_.size(), false);
    for (const Op& o : ops_) {
        if (o.from < copied.size()) copied[o.from] = true;
    }
    std::vector<std::size_t> loose;
    std::vector<std::uint64_t> hashes;
    for (std::size_t i = 0; i < before.ops_.size(); ++i) {
        if (copied[i]) continue;
        loose.push_back(i);
        hashes.push_back(before.ops_[i].hash());
    }
    std::size_t next = 0;  // the first loose operation not yet passed
    std::vector<Box> changed;
    std::size_t after = 0;  // pairs keep their order: only earlier operations past this one are left
    std::size_t index = 0;
    bool leading = true;
    if (same) *same = 0;
    for (const Op& o : ops_) {
        // Still pairing each with the one at its own place?
        const std::size_t at = index++;
        if (leading && same && after != at) leading = false;
        if (leading && same && at > 0) *same = at;
        if (o.from < before.ops_.size() && o.from >= after) {
            paired[o.from] = true;
            after = o.from + 1;
            continue;
        }
        bool found = false;
        if (o.from == kNone) {
            while (next < loose.size() && loose[next] < after) ++next;
            const std::uint64_t h = o.hash();
            for (std::size_t k = next; k < loose.size() && k < next + kReach; ++k) {
                const std::size_t e = loose[k];
                if (hashes[k] != h || !before.ops_[e].sameAs(o)) continue;
                paired[e] = true;
                after = e + 1;
                next = k + 1;
                found = true;
                break;
            }
        }
        if (!found) {
            changed.push_back(o.box);
            leading = false;
        }
    }
    if (leading && same && after == ops_.size()) *same = ops_.size();
    for (std::size_t i = 0; i < before.ops_.size(); ++i)
        if (!paired[i]) changed.push_back(before.ops_[i].box);

    // Overlapping boxes become one, until none overlap. Cairo fits its
    // fixed-point transform of a scaled or turned image to the middle of
    // what is drawn, so such an image drawn in part can come out a shade
    // apart from the same image drawn whole: a box that touches one takes
    // all of it.
    std::vector<Box> merged;
    for (const Box& b : changed) {
        if (!b.empty()) merged.push_back(b);
    }
    auto touch = [](const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; };
    auto holds = [](const Box& a, const Box& b) {
        return a.x0 <= b.x0 && a.y0 <= b.y0 && a.x1 >= b.x1 && a.y1 >= b.y1;
    };
    auto mergeAll = [&] {
        for (std::size_t i = 0; i < merged.size(); ++i) {
            for (std::size_t j = i + 1; j < merged.size();) {
                if (touch(merged[i], merged[j])) {
                    merged[i] = merged[i].unionWith(merged[j]);
                    merged.erase(merged.begin() + long(j));
                    j = i + 1;  // the grown box may touch one passed already
                } else {
                    ++j;
                }
            }
        }
    };
    // Each image's box, and what a box touching it takes.
    std::vector<std::pair<Box, Box>> wholes;
    for (const Op& o : ops_) {
        if (o.whole) wholes.emplace_back(o.box, o.grow);
    }
    mergeAll();
    for (bool grew = true; grew;) {
        grew = false;
        for (Box& box : merged) {
            for (const auto& [drawn, whole] : wholes) {
                if (touch(drawn, box) && !holds(box, whole)) {
                    box = box.unionWith(whole);
                    grew = true;
                }
            }
        }
        if (grew) mergeAll();
    }
    if (merged.size() > kMaxBoxes) {
        Box all;
        for (const Box& b : merged) all = all.unionWith(b);
        merged = {all};
    }
    return merged;
}

}  // namespace platform::render
