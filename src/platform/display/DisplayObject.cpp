/*
 * Implements the setters, transforms, bounds and change tracking of display-list nodes. Each
 * setter cleans its value, returns early when nothing changes, and then calls propertyChanged
 * (moves or tints) or contentChanged (the scroll rectangle). Both raise subtreeVersion along the
 * parent chain and mark a stage at the root dirty. Bounds come from ownBounds, which caches
 * unclippedBounds per stroke flag until the subtree version or the text layout generation moves;
 * width, height and boundsIn carry those local bounds through transformMatrix or
 * concatenatedMatrix. getNumber and setNumber route property names to the same getters and setters
 * for tweens.
 */
#include "platform/display/DisplayObject.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextLayoutEngine.hpp"

namespace platform::display {

namespace {

// fmod keeps the sign of its argument, so d lies in (-360, 360) before the two corrections: 190
// becomes -170, -540 gives -180 and then 180, and a non-finite angle becomes 0.
double normaliseDegrees(double d) {
    if (!std::isfinite(d)) return 0;
    d = std::fmod(d, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() = default;

// A non-finite position falls back to 0, while the scale setters keep the current scale, which
// then returns early as no change.
void DisplayObject::setX(double v) {
    v = finiteOr(v, 0);
    if (v == x_) return;
    x_ = v;
    propertyChanged();
}

void DisplayObject::setY(double v) {
    v = finiteOr(v, 0);
    if (v == y_) return;
    y_ = v;
    propertyChanged();
}

void DisplayObject::setScaleX(double v) {
    v = finiteOr(v, scaleX_);
    if (v == scaleX_) return;
    scaleX_ = v;
    propertyChanged();
}

void DisplayObject::setScaleY(double v) {
    v = finiteOr(v, scaleY_);
    if (v == scaleY_) return;
    scaleY_ = v;
    propertyChanged();
}

// Compared after normalising, so setting 360 when rotation is 0 is no change and sends no notice.
void DisplayObject::setRotation(double degrees) {
    double v = normaliseDegrees(degrees);
    if (v == rotation_) return;
    rotation_ = v;
    propertyChanged();
}

// NaN becomes 0 and infinities clamp to 0 or 1.
void DisplayObject::setAlpha(double v) {
    v = std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
    if (v == alpha_) return;
    alpha_ = v;
    propertyChanged();
}

void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    propertyChanged();
}

void DisplayObject::setScrollRect(std::optional<geom::Rectangle> r) {
    if (r == scrollRect_) return;
    scrollRect_ = r;
    // The clip changes what is drawn inside the object's own space too.
    contentChanged();
}

void DisplayObject::setCacheAsBitmap(bool v) {
    if (v == cacheAsBitmap_) return;
    cacheAsBitmap_ = v;
    propertyChanged();
}

void DisplayObject::setBlendMode(BlendMode m) {
    if (m == blendMode_) return;
    blendMode_ = m;
    propertyChanged();
}

void DisplayObject::setColorTransform(const geom::ColorTransform& ct) {
    if (ct == colorTransform_) return;
    colorTransform_ = ct;
    propertyChanged();
}

double DisplayObject::width() const {
    return transformMatrix().transformRect(localBounds(true)).width;
}

double DisplayObject::height() const {
    return transformMatrix().transformRect(localBounds(true)).height;
}

// Scale is value / untransformed width, so a drawing 50 wide set to 100 gets scaleX 2; a negative
// value gives a negative scale, and zero width or a non-finite value leaves the scale as it is.
void DisplayObject::setWidth(double v) {
    double w = localBounds(true).width;
    if (w > 0 && std::isfinite(v)) setScaleX(v / w);
}

void DisplayObject::setHeight(double v) {
    double h = localBounds(true).height;
    if (h > 0 && std::isfinite(v)) setScaleY(v / h);
}

// const_cast because asStage is not const; null whenever the topmost ancestor is not a Stage.
Stage* DisplayObject::stage() const {
    return const_cast<DisplayObject*>(root())->asStage();
}

DisplayObject* DisplayObject::root() {
    DisplayObject* node = this;
    while (node->parent_ != nullptr) node = node->parent_;
    return node;
}

const DisplayObject* DisplayObject::root() const {
    return const_cast<DisplayObject*>(this)->root();
}

events::EventDispatcher* DisplayObject::eventParent() const {
    return parent_;
}

// The steps come in the order scroll shift, scale, rotation, position, so the content point at the
// scroll rectangle's corner ends up at (x, y).
geom::Matrix DisplayObject::transformMatrix() const {
    geom::Matrix m;
    if (scrollRect_) m.translate(-scrollRect_->x, -scrollRect_->y);
    m.scale(scaleX_, scaleY_);
    // Most objects never turn: no trigonometry for them, every frame.
    if (rotation_ != 0) m.rotate(rotation_);
    m.translate(x_, y_);
    return m;
}

geom::Matrix DisplayObject::concatenatedMatrix() const {
    geom::Matrix m;
    // Up to and including the root's own transform: objects of unattached
    // trees are measured in one common space, as if their roots shared a parent.
    for (const DisplayObject* node = this; node != nullptr; node = node->parent_) m.concat(node->transformMatrix());
    return m;
}

geom::Point DisplayObject::localToGlobal(const geom::Point& p) const {
    return concatenatedMatrix().transformPoint(p);
}

geom::Point DisplayObject::globalToLocal(const geom::Point& p) const {
    return concatenatedMatrix().inverted().transformPoint(p);
}

// When the target is this object, the local bounds are returned without a matrix round trip.
// Otherwise they go out to the common root space and back in through the inverse of the target's
// chain.
geom::Rectangle DisplayObject::boundsIn(const DisplayObject* targetSpace, bool strokes) const {
    geom::Rectangle local = localBounds(strokes);
    if (targetSpace == this) return local;
    geom::Matrix m = concatenatedMatrix();
    if (targetSpace != nullptr) m.concat(targetSpace->concatenatedMatrix().inverted());
    return m.transformRect(local);
}

geom::Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    return boundsIn(targetSpace ? targetSpace : this, true);
}

geom::Rectangle DisplayObject::getRect(const DisplayObject* targetSpace) const {
    return boundsIn(targetSpace ? targetSpace : this, false);
}

// A scroll rectangle stands for the bounds outright: children and content are not consulted, even
// when they are smaller or empty.
bool DisplayObject::ownBounds(bool strokes, geom::Rectangle& out) const {
    if (scrollRect_) {
        out = *scrollRect_;
        return true;
    }
    // Anything inside that could move them changes subtreeVersion; text is
    // measured again when the text engine changes.
    BoundsCache& cache = boundsCache_[strokes ? 1 : 0];
    const std::uint64_t text = TextLayoutEngine::generation();
    // Filled again when never filled, when subtreeVersion has moved, or when the text generation
    // changed. cache.has records "no bounds" as well, so empty objects are cached too.
    if (!(cache.valid && cache.version == subtreeVersion_ && cache.text == text)) {
        geom::Rectangle r;
        cache.has = unclippedBounds(strokes, r);
        cache.rect = r;
        cache.valid = true;
        cache.version = subtreeVersion_;
        cache.text = text;
    }
    if (cache.has) out = cache.rect;
    return cache.has;
}

// An object without bounds reports a default Rectangle.
geom::Rectangle DisplayObject::localBounds(bool strokes) const {
    geom::Rectangle r;
    if (!ownBounds(strokes, r)) return {};
    return r;
}

bool DisplayObject::contentBounds(bool, geom::Rectangle&) const {
    return false;
}

// The base object has only its own content; containers override this to add their children.
bool DisplayObject::unclippedBounds(bool strokes, geom::Rectangle& out) const {
    return contentBounds(strokes, out);
}

bool DisplayObject::hitTestContent(double, double) const {
    return false;
}

// width and height are computed from the bounds each time, not stored.
bool DisplayObject::getNumber(const std::string& p, double& out) const {
    if (p == "x")
        out = x_;
    else if (p == "y")
        out = y_;
    else if (p == "scaleX")
        out = scaleX_;
    else if (p == "scaleY")
        out = scaleY_;
    else if (p == "rotation")
        out = rotation_;
    else if (p == "alpha")
        out = alpha_;
    else if (p == "width")
        out = width();
    else if (p == "height")
        out = height();
    else
        return false;
    return true;
}

// True whenever the name is known, even if the setter then ignores the value (a zero width, a
// non-finite scale).
bool DisplayObject::setNumber(const std::string& p, double v) {
    if (p == "x")
        setX(v);
    else if (p == "y")
        setY(v);
    else if (p == "scaleX")
        setScaleX(v);
    else if (p == "scaleY")
        setScaleY(v);
    else if (p == "rotation")
        setRotation(v);
    else if (p == "alpha")
        setAlpha(v);
    else if (p == "width")
        setWidth(v);
    else if (p == "height")
        setHeight(v);
    else
        return false;
    return true;
}

// Raises subtreeVersion on `from` and each ancestor while remembering the last node reached. When
// `from` is null, `last` stays this, so the object itself is checked for being a stage.
void DisplayObject::touchAncestors(DisplayObject* from) {
    DisplayObject* node = from;
    DisplayObject* last = this;
    for (; node != nullptr; node = node->parent_) {
        ++node->subtreeVersion_;
        last = node;
    }
    if (auto* stage = last->asStage()) stage->markDirty();
}

// The object's own space changed, so its own subtreeVersion moves too, not just its ancestors'.
void DisplayObject::contentChanged() {
    ++contentVersion_;
    touchAncestors(this);
}

// Starts at the parent because a move or tint leaves the object's own space as it was. An
// unparented stage marks itself dirty; any other unparented object notifies nothing.
void DisplayObject::propertyChanged() {
    if (parent_ != nullptr) {
        touchAncestors(parent_);
    } else if (auto* stage = asStage()) {
        stage->markDirty();
    }
}

// Null when no shared_ptr owns the object, as for one not made with make_shared or one already
// being destroyed.
std::shared_ptr<const void> DisplayObject::retainForDispatch() const {
    return weak_from_this().lock();
}

}  // namespace platform::display
