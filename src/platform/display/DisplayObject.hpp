#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/BlendMode.hpp"
#include "platform/events/EventDispatcher.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform::display {

class DisplayObjectContainer;
class Graphics;
class Stage;

// A node of the retained display list. Objects are always shared: create them
// with std::make_shared. A container owns its children; a child knows its
// parent by a plain pointer that the container clears on removal.
//
// Spaces: an object's own space is where its content (graphics, children) is
// placed. With a scroll rectangle, content point (scrollRect.x, scrollRect.y)
// shows at the object's origin, and the object is clipped to the rectangle.
//
// Change tracking, for the renderer:
// - contentVersion() changes when the object's own content (graphics, text,
//   bitmap reference) changes;
// - subtreeVersion() changes when anything drawn in its own space changes:
//   its content, or any property or content of a descendant. A change of the
//   object's own position, scale, rotation, alpha, visibility, colour
//   transform or blend mode changes its parent's subtreeVersion, not its own;
// - any change under a Stage marks the stage dirty (Stage::isDirty).
class DisplayObject : public events::EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    // Degrees, normalised to (-180, 180].
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v);
    void setY(double v);
    void setScaleX(double v);
    void setScaleY(double v);
    void setRotation(double degrees);
    // Clamped to 0..1.
    void setAlpha(double v);
    void setVisible(bool v);

    // Bounds of the content (graphics, unfilled shapes included, and children)
    // in the parent's space. The setters set scale = value / untransformed width
    // (or height), and do nothing when that is zero.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double v);
    virtual void setHeight(double v);

    const std::optional<geom::Rectangle>& scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<geom::Rectangle> r);
    // A render-cache hint only: never changes what is drawn or hit.
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v);
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m);
    const geom::ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const geom::ColorTransform& ct);

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is shown on, or null when it is not on one.
    Stage* stage() const;
    // The topmost ancestor (the object itself when it has no parent).
    DisplayObject* root();
    const DisplayObject* root() const;
    events::EventDispatcher* eventParent() const override;

    // Own space → parent space, scroll offset included.
    geom::Matrix transformMatrix() const;
    // Own space → the space of the topmost ancestor (the stage when on one).
    geom::Matrix concatenatedMatrix() const;
    geom::Point localToGlobal(const geom::Point& p) const;
    geom::Point globalToLocal(const geom::Point& p) const;
    // Bounds in `targetSpace` (own space for null). Objects under different
    // roots are measured as if both roots were one space. getBounds includes
    // strokes, getRect does not.
    geom::Rectangle getBounds(const DisplayObject* targetSpace) const;
    // Virtual: a view may leave parts of itself out of its rectangle.
    virtual geom::Rectangle getRect(const DisplayObject* targetSpace) const;
    // Bounds in own space; `strokes` adds half the line thickness around lines.
    // With a scroll rectangle, the bounds are that rectangle.
    geom::Rectangle localBounds(bool strokes) const;

    // Hit testing against own content, in own space, ignoring visibility and
    // children (containers add theirs): filled areas, opaque art and bitmap
    // pixels, the whole box of a text field.
    virtual bool hitTestContent(double localX, double localY) const;
    // Can this object itself be an event target? Shapes and bitmaps cannot:
    // hits on them go to the nearest interactive ancestor.
    virtual bool isInteractive() const { return true; }

    // What this object is, without a dynamic_cast: the renderer, the hit test
    // and every property change ask it of many objects every frame.
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual Stage* asStage() { return nullptr; }
    // The drawing of a shape or a sprite; null for every other object.
    virtual const Graphics* drawing() const { return nullptr; }

    // Tween support: numeric properties by name (x, y, scaleX, scaleY,
    // rotation, alpha, width, height). Subclasses may add their own.
    virtual bool getNumber(const std::string& property, double& out) const;
    virtual bool setNumber(const std::string& property, double value);

    // Renderer bookkeeping (see the class comment).
    std::uint64_t contentVersion() const { return contentVersion_; }
    std::uint64_t subtreeVersion() const { return subtreeVersion_; }
    // A slot the renderer may fill with its own cache for this object.
    std::shared_ptr<void>& renderCache() { return renderCache_; }

protected:
    // Own content bounds (no children), strokes optional; false when there is none.
    virtual bool contentBounds(bool strokes, geom::Rectangle& out) const;
    // Own content and children, in own space, before the scroll clip.
    virtual bool unclippedBounds(bool strokes, geom::Rectangle& out) const;
    // Call after the object's own content changed.
    void contentChanged();
    // Call after a property that only moves or tints the object changed.
    void propertyChanged();
    std::shared_ptr<const void> retainForDispatch() const override;

private:
    friend class DisplayObjectContainer;

    // Bounds in own space, scroll clip applied; false when there is nothing.
    bool ownBounds(bool strokes, geom::Rectangle& out) const;
    geom::Rectangle boundsIn(const DisplayObject* targetSpace, bool strokes) const;
    void touchAncestors(DisplayObject* from);

    std::string name_;
    double x_ = 0;
    double y_ = 0;
    double scaleX_ = 1;
    double scaleY_ = 1;
    double rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    std::optional<geom::Rectangle> scrollRect_;
    bool cacheAsBitmap_ = false;
    bool mouseEnabled_ = true;
    BlendMode blendMode_ = BlendMode::NORMAL;
    geom::ColorTransform colorTransform_;
    DisplayObjectContainer* parent_ = nullptr;
    std::uint64_t contentVersion_ = 0;
    std::uint64_t subtreeVersion_ = 0;
    // ownBounds with and without strokes, as of a subtree version; tweens
    // of width and height, hit tests and the renderer ask every frame.
    struct BoundsCache {
        bool valid = false;
        bool has = false;
        std::uint64_t version = 0;
        std::uint64_t text = 0;
        geom::Rectangle rect;
    };
    mutable BoundsCache boundsCache_[2];
    std::shared_ptr<void> renderCache_;
};

}  // namespace platform::display
