#include "platform/display/Stage.hpp"

#include <algorithm>

#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/tween/Tween.hpp"

namespace platform::display {

namespace {

Stage*& currentStage() {
    static Stage* stage = nullptr;
    return stage;
}

// Result of a hit search inside one subtree: either a target, or a hit on
// content that cannot be a target itself (a shape or bitmap), which the
// nearest interactive ancestor takes.
struct Hit {
    DisplayObject* target = nullptr;
    bool pending = false;
    bool any() const { return target != nullptr || pending; }
};

Hit findHit(DisplayObject& node, const geom::Point& inParent) {
    if (!node.visible()) return {};
    geom::Matrix toLocal = node.transformMatrix();
    if (!toLocal.invert()) return {};
    geom::Point p = toLocal.transformPoint(inParent);
    if (node.scrollRect() && !node.scrollRect()->containsPoint(p)) return {};

    if (auto* container = node.asContainer()) {
        // Closed to the mouse, inside and out, it takes no hit and lets every
        // one pass beneath, whatever it holds: its children (a floor of many
        // grass tufts) need no look.
        if (!container->mouseChildren() && !container->mouseEnabled() && container->isInteractive()) return {};
        const auto& children = container->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Hit h = findHit(**it, p);
            if (!h.any()) continue;
            if (!container->mouseChildren()) {
                if (container->mouseEnabled()) return {container, false};
                return {};
            }
            if (h.target != nullptr) return h;
            // Art inside a container that takes no mouse lets the hit pass
            // to whatever lies beneath.
            if (container->mouseEnabled()) return {container, false};
        }
    }
    if (!node.hitTestContent(p.x, p.y)) return {};
    if (!node.isInteractive()) return {nullptr, true};
    if (!node.mouseEnabled()) return {};
    return {&node, false};
}

// Objects are shared as a rule; a stage that a test keeps on the stack is
// handed out without ownership.
std::shared_ptr<DisplayObject> shared(DisplayObject* o) {
    if (auto owned = o->weak_from_this().lock()) return owned;
    return std::shared_ptr<DisplayObject>(std::shared_ptr<void>(), o);
}

std::shared_ptr<DisplayObject> commonAncestor(DisplayObject* a, DisplayObject* b) {
    for (DisplayObject* x = a; x != nullptr; x = x->parent()) {
        for (DisplayObject* y = b; y != nullptr; y = y->parent()) {
            if (x == y) return shared(x);
        }
    }
    return nullptr;
}

}  // namespace

Stage::Stage(int width, int height, std::shared_ptr<tween::FrameClock> clock)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      clock_(clock ? std::move(clock) : std::make_shared<tween::FrameClock>()) {
    currentStage() = this;
    tween::Tween::setClock(clock_);
}

Stage::~Stage() {
    if (currentStage() == this) currentStage() = nullptr;
}

Stage* Stage::current() {
    return currentStage();
}

void Stage::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    markDirty();
    events::Event e(events::Event::RESIZE);
    dispatchEvent(e);
}

void Stage::setDisplayState(StageDisplayState s) {
    displayState_ = s;
    if (onDisplayStateRequest) onDisplayStateRequest(s);
}

std::shared_ptr<DisplayObject> Stage::hitTarget(double x, double y) {
    Hit h = findHit(*this, {x, y});
    return shared(h.target != nullptr ? h.target : this);
}

void Stage::dispatchMouse(const std::string& type, const std::shared_ptr<DisplayObject>& target, double x, double y,
                          int delta) {
    if (!target) return;
    events::MouseEvent e(type);
    e.stageX = x;
    e.stageY = y;
    geom::Point local = target->globalToLocal({x, y});
    e.localX = local.x;
    e.localY = local.y;
    e.buttonDown = buttonDown_;
    e.delta = delta;
    target->dispatchEvent(e);
}

void Stage::updateHover(const std::shared_ptr<DisplayObject>& target, double x, double y) {
    auto old = hover_.lock();
    if (old == target) return;
    hover_ = target;
    if (old) dispatchMouse(events::MouseEvent::MOUSE_OUT, old, x, y);
    if (target) dispatchMouse(events::MouseEvent::MOUSE_OVER, target, x, y);
}

std::shared_ptr<DisplayObject> Stage::pointerAt(double x, double y) {
    pointerSeen_ = true;
    mouseX_ = x;
    mouseY_ = y;
    auto target = hitTarget(x, y);
    updateHover(target, x, y);
    return target;
}

void Stage::mouseMove(double x, double y) {
    dispatchMouse(events::MouseEvent::MOUSE_MOVE, pointerAt(x, y), x, y);
}

void Stage::mouseDown(double x, double y) {
    buttonDown_ = true;
    auto target = pointerAt(x, y);
    pressTarget_ = target;
    dispatchMouse(events::MouseEvent::MOUSE_DOWN, target, x, y);
}

void Stage::mouseUp(double x, double y) {
    buttonDown_ = false;
    auto target = pointerAt(x, y);
    auto pressed = pressTarget_.lock();
    pressTarget_.reset();
    dispatchMouse(events::MouseEvent::MOUSE_UP, target, x, y);
    if (!pressed) return;
    // Looked up after MOUSE_UP: its listeners may have moved things back into place.
    std::shared_ptr<DisplayObject> clickTarget =
        pressed == target ? target : commonAncestor(pressed.get(), target.get());
    if (clickTarget) dispatchMouse(events::MouseEvent::CLICK, clickTarget, x, y);
}

void Stage::rightMouseDown(double x, double y) {
    dispatchMouse(events::MouseEvent::RIGHT_MOUSE_DOWN, pointerAt(x, y), x, y);
}

void Stage::rightMouseUp(double x, double y) {
    dispatchMouse(events::MouseEvent::RIGHT_MOUSE_UP, pointerAt(x, y), x, y);
}

void Stage::mouseWheel(double x, double y, int delta) {
    dispatchMouse(events::MouseEvent::MOUSE_WHEEL, pointerAt(x, y), x, y, delta);
}

void Stage::keyDown(unsigned keyCode, bool ctrl, bool alt, bool shift, bool repeat) {
    // A held key gives one KEY_DOWN: a held F must not toggle full screen
    // over and over. The window system's repeat flag says which presses are
    // repeats; counting held keys ourselves would lock a key out for good
    // whenever its release went to another window.
    if (repeat) return;
    events::KeyboardEvent e(events::KeyboardEvent::KEY_DOWN);
    e.keyCode = keyCode;
    e.ctrlKey = ctrl;
    e.altKey = alt;
    e.shiftKey = shift;
    dispatchEvent(e);
}

void Stage::keyUp(unsigned keyCode, bool ctrl, bool alt, bool shift) {
    events::KeyboardEvent e(events::KeyboardEvent::KEY_UP);
    e.keyCode = keyCode;
    e.ctrlKey = ctrl;
    e.altKey = alt;
    e.shiftKey = shift;
    dispatchEvent(e);
}

void Stage::advanceFrame(double elapsedSeconds) {
    // What lies under a still pointer changes when things move beneath it
    // (a scene sliding in): hover follows before the frame's own work.
    if (pointerSeen_) updateHover(hitTarget(mouseX_, mouseY_), mouseX_, mouseY_);
    clock_->advance(elapsedSeconds);
    events::Event e(events::Event::ENTER_FRAME);
    dispatchEvent(e);
    tween::Tween::setClock(clock_);
    tween::Tween::update();
}

}  // namespace platform::display
