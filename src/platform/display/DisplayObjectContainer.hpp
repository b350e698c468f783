#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayObject.hpp"

namespace platform::display {

// A display object with children, drawn in order (the last on top).
// Misuse is traced and never fatal: removing an object that is not a child
// does nothing, and an index out of range is clamped.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    DisplayObjectContainer* asContainer() override { return this; }

    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    // Puts the child on top; a child with a parent (this one included) is
    // removed there first. Returns the child.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    // Index clamped to 0..numChildren.
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Returns the removed child, or null (and a trace line) when it is not a child.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    // An index out of range is clamped (and traced); null only when empty.
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    // -1 (and a trace line) when not a child.
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    void swapChildrenAt(int a, int b);
    // True for the object itself and every descendant.
    bool contains(const DisplayObject* object) const;

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

protected:
    bool unclippedBounds(bool strokes, geom::Rectangle& out) const override;
    void childrenChanged();

private:
    int indexOf(const DisplayObject* child) const;
    // For insertion: 0..size.
    int clampIndex(int index, int size, const char* what) const;
    // An existing child's index, clamped; -1 when there are no children.
    int existingIndex(int index, const char* what) const;

    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseChildren_ = true;
};

}  // namespace platform::display
