/*
 * Keeps children in an owning vector whose order is the drawing order, and keeps each child's
 * parent_ pointer in step with it: set on insertion, cleared on removal and when the container is
 * destroyed. Every change to the list ends in childrenChanged, which raises the subtree version of
 * this container and its ancestors and marks a stage at the root dirty. Bad indices and objects
 * that are not children are traced and then clamped or ignored. unclippedBounds joins the
 * container's own drawing with each child's cached bounds carried into this space.
 */
#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>

#include "platform/display/DisplayTrace.hpp"

namespace platform::display {

DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children may outlive their container (someone else holds them): they
    // must not point back at it.
    for (auto& child : children_) child->parent_ = nullptr;
}

// Compares addresses linearly; -1 when the object is absent, and for null.
int DisplayObjectContainer::indexOf(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

// Insertion may use size itself (append): with 3 children, index 7 is traced and becomes 3, and -2
// becomes 0.
int DisplayObjectContainer::clampIndex(int index, int size, const char* what) const {
    if (index < 0 || index > size) {
        PLATFORM_TRACE(std::string(what) + ": index " + std::to_string(index) + " out of range 0.." +
                       std::to_string(size) + ", clamped");
        return std::clamp(index, 0, std::max(size, 0));
    }
    return index;
}

// With 3 children, index 5 is traced and becomes 2, so a bad index acts on the nearest end child
// rather than on nothing.
int DisplayObjectContainer::existingIndex(int index, const char* what) const {
    int n = numChildren();
    if (n == 0) {
        PLATFORM_TRACE(std::string(what) + ": no children");
        return -1;
    }
    if (index < 0 || index >= n) {
        PLATFORM_TRACE(std::string(what) + ": index " + std::to_string(index) + " out of range 0.." +
                       std::to_string(n - 1) + ", clamped");
        return std::clamp(index, 0, n - 1);
    }
    return index;
}

void DisplayObjectContainer::childrenChanged() {
    touchAncestors(this);
}

// A child already here is removed inside addChildAt before insertion, which shortens the list by
// one. Aiming at size - 1 lands it on top without a clamping trace.
std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    if (!child) return child;
    int size = numChildren();
    if (child->parent_ == this) --size;
    return addChildAt(std::move(child), size);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) {
        PLATFORM_TRACE("addChildAt: null child");
        return child;
    }
    // These two checks keep parent chains free of cycles; a cycle would make root(), contains and
    // touchAncestors loop forever.
    if (child.get() == this) {
        PLATFORM_TRACE("addChildAt: an object cannot contain itself");
        return child;
    }
    if (auto* container = child->asContainer(); container != nullptr && container->contains(this)) {
        PLATFORM_TRACE("addChildAt: an object cannot contain its own ancestor");
        return child;
    }
    // Removed first, so the old tree is marked changed and the index is clamped against the list
    // without this child.
    if (child->parent_ != nullptr) child->parent_->removeChild(child.get());
    index = clampIndex(index, numChildren(), "addChildAt");
    child->parent_ = this;
    children_.insert(children_.begin() + index, child);
    childrenChanged();
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    int index = indexOf(child);
    if (index < 0) {
        PLATFORM_TRACE("removeChild: the object is not a child");
        return nullptr;
    }
    return removeChildAt(index);
}

// The local copy keeps the child alive past the erase until the caller receives it.
std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    index = existingIndex(index, "removeChildAt");
    if (index < 0) return nullptr;
    std::shared_ptr<DisplayObject> child = children_[index];
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    childrenChanged();
    return child;
}

// Only one childrenChanged for the whole batch; `old` holds the children until return, then
// releases them unless someone else owns them.
void DisplayObjectContainer::removeChildren() {
    if (children_.empty()) return;
    auto old = std::move(children_);
    children_.clear();
    for (auto& child : old) child->parent_ = nullptr;
    childrenChanged();
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    index = existingIndex(index, "getChildAt");
    return index < 0 ? nullptr : children_[index];
}

// The first match in drawing order (bottom first) wins; later children with the same name are not
// found.
std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name() == name) return child;
    }
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    int index = indexOf(child);
    if (index < 0) PLATFORM_TRACE("getChildIndex: the object is not a child");
    return index;
}

// Erase, then insert into the shortened list, so the child ends exactly at `index`: moving A in
// [A, B, C] to 2 gives [B, C, A].
void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int from = indexOf(child);
    if (from < 0) {
        PLATFORM_TRACE("setChildIndex: the object is not a child");
        return;
    }
    index = existingIndex(index, "setChildIndex");
    if (from == index) return;
    auto keep = children_[from];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, keep);
    childrenChanged();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int ia = indexOf(a);
    int ib = indexOf(b);
    if (ia < 0 || ib < 0) {
        PLATFORM_TRACE("swapChildren: the object is not a child");
        return;
    }
    swapChildrenAt(ia, ib);
}

// Each index is clamped on its own: with 2 children, (0, 5) swaps 0 and 1. Both are -1 only when
// empty, hence the single check.
void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    a = existingIndex(a, "swapChildrenAt");
    b = existingIndex(b, "swapChildrenAt");
    if (a < 0 || a == b) return;
    std::swap(children_[a], children_[b]);
    childrenChanged();
}

// Walks up from `object` through parents, so it is true for this container itself and false for
// null.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* node = object; node != nullptr; node = node->parent()) {
        if (node == this) return true;
    }
    return false;
}

// Each child's ownBounds is in the child's space (cached, scroll clip applied) and is carried here
// by its transformMatrix. Invisible children count too, since visibility is not checked.
bool DisplayObjectContainer::unclippedBounds(bool strokes, geom::Rectangle& out) const {
    bool has = contentBounds(strokes, out);
    for (const auto& child : children_) {
        geom::Rectangle r;
        if (!child->ownBounds(strokes, r)) continue;
        out = geom::Rectangle::extend(out, has, child->transformMatrix().transformRect(r));
        has = true;
    }
    return has;
}

}  // namespace platform::display
