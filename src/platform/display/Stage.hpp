#pragma once

#include <functional>
#include <memory>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/tween/FrameClock.hpp"

namespace platform::display {

enum class StageDisplayState { NORMAL, FULL_SCREEN, FULL_SCREEN_INTERACTIVE };

// The root of the display list. The application layer feeds it input in stage
// pixels and one advanceFrame() per loop pass, and renders it when dirty.
//
// Input rules: the target of a pointer event is the topmost visible,
// mouse-enabled object whose own content holds the point, searching children
// from the top and clipped by scroll rectangles; hits on shapes, bitmaps and
// children of a container with mouseChildren off go to the nearest
// interactive ancestor; a point that hits nothing targets the stage. CLICK
// follows MOUSE_UP on the object that took the press (or, if the release
// lands elsewhere, on their nearest common ancestor). MOUSE_OUT/MOUSE_OVER
// follow every change of the object under the pointer, also when the
// pointer stands still and things move beneath it (checked once per frame).
class Stage : public DisplayObjectContainer {
public:
    explicit Stage(int width = 1200, int height = 900,
                   std::shared_ptr<tween::FrameClock> clock = std::make_shared<tween::FrameClock>());
    ~Stage() override;

    Stage* asStage() override { return this; }

    // The most recently created stage still alive, or null. Views that listen
    // on the stage before they are added to it find it here.
    static Stage* current();

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Sets the size in whole pixels (negative counts as 0) and dispatches RESIZE.
    void resize(int width, int height);

    StageDisplayState displayState() const { return displayState_; }
    // Stores the state and asks the application to apply it; the application
    // answers with resize().
    void setDisplayState(StageDisplayState s);
    bool isFullScreen() const { return displayState_ != StageDisplayState::NORMAL; }
    std::function<void(StageDisplayState)> onDisplayStateRequest = [](StageDisplayState) {};

    const std::shared_ptr<tween::FrameClock>& clock() const { return clock_; }

    // Pointer input at stage pixels.
    void mouseMove(double x, double y);
    void mouseDown(double x, double y);
    void mouseUp(double x, double y);
    void rightMouseDown(double x, double y);
    void rightMouseUp(double x, double y);
    void mouseWheel(double x, double y, int delta);
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }
    bool buttonDown() const { return buttonDown_; }

    // Key input; presses flagged as auto-repeat are dropped.
    void keyDown(unsigned keyCode, bool ctrl = false, bool alt = false, bool shift = false, bool repeat = false);
    void keyUp(unsigned keyCode, bool ctrl = false, bool alt = false, bool shift = false);

    // One loop pass: advance the clock, ENTER_FRAME to stage listeners, then
    // advance tweens and timers.
    void advanceFrame(double elapsedSeconds);

    // The event target at a stage point (the stage when nothing else is hit).
    std::shared_ptr<DisplayObject> hitTarget(double x, double y);

    // Set by any change of the tree shown; the renderer clears it after drawing.
    bool isDirty() const { return dirty_; }
    void markDirty() { dirty_ = true; }
    void clearDirty() { dirty_ = false; }

private:
    void dispatchMouse(const std::string& type, const std::shared_ptr<DisplayObject>& target, double x, double y,
                       int delta = 0);
    void updateHover(const std::shared_ptr<DisplayObject>& target, double x, double y);
    // Records the pointer position and returns what it is over, sending
    // MOUSE_OUT/MOUSE_OVER when that changed.
    std::shared_ptr<DisplayObject> pointerAt(double x, double y);

    int width_;
    int height_;
    std::shared_ptr<tween::FrameClock> clock_;
    StageDisplayState displayState_ = StageDisplayState::NORMAL;
    double mouseX_ = 0;
    double mouseY_ = 0;
    bool buttonDown_ = false;
    bool pointerSeen_ = false;
    std::weak_ptr<DisplayObject> pressTarget_;
    std::weak_ptr<DisplayObject> hover_;
    bool dirty_ = true;
};

}  // namespace platform::display
