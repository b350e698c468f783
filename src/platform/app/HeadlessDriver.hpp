#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Host.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"

namespace platform::text {
class PangoTextEngine;
}

namespace platform::app {

// The same stage, renderer and frame order as the Application, with no
// window and no sound device. Tests inject input in stage pixels, step a
// fake clock frame by frame and may write the stage to a PNG file; the same
// inputs give the same bytes.
class HeadlessDriver : public Host {
public:
    static constexpr double kFrame = 1.0 / 30;

    // `text` defaults to the engine shared by the whole run.
    explicit HeadlessDriver(int width = 1200, int height = 900, std::shared_ptr<text::PangoTextEngine> text = nullptr);
    ~HeadlessDriver() override;

    display::Stage& stage() override { return *stage_; }
    std::shared_ptr<display::Stage> stagePtr() override { return stage_; }
    void exit(int status = 0) override;
    bool exited() const { return exitStatus_.has_value(); }
    std::optional<int> exitStatus() const { return exitStatus_; }

    // The text engine sizes and draws text as in the window; register the
    // game's font through it.
    const std::shared_ptr<text::PangoTextEngine>& textEngine() const { return text_; }
    render::Renderer& renderer() { return renderer_; }

    // Pointer and key input at stage pixels, delivered at once.
    void mouseMove(double x, double y);
    void mouseDown(double x, double y);
    void mouseUp(double x, double y);
    // Down and up at the same point.
    void click(double x, double y);
    void rightMouseDown(double x, double y);
    void rightMouseUp(double x, double y);
    void wheel(double x, double y, int delta);
    void keyDown(unsigned keyCode);
    void keyUp(unsigned keyCode);
    // Down and up.
    void pressKey(unsigned keyCode);

    // One frame: window changes asked for since the last frame, then
    // ENTER_FRAME and tweens by `seconds`, then drawing when renderEveryFrame.
    void step(double seconds = kFrame);
    void steps(int count, double seconds = kFrame);
    bool renderEveryFrame = false;

    // Draws the stage if anything changed; the frame stays readable.
    bool render();
    cairo_surface_t* frame();
    // Draws and writes the stage; false (with a message) when the file
    // cannot be written.
    bool writePng(const std::string& path);

    // Full-screen requests, in order; full screen resizes the stage to the
    // screen size, normal back to the window size, each with a RESIZE.
    const std::vector<display::StageDisplayState>& displayStateRequests() const { return requests_; }
    void setScreenSize(int width, int height);
    // A window resize by the user: the stage gets RESIZE at the next frame.
    void resizeWindow(int width, int height);

private:
    void applyWindowChanges();

    std::shared_ptr<text::PangoTextEngine> text_;
    std::shared_ptr<display::Stage> stage_;
    render::Renderer renderer_;
    std::optional<int> exitStatus_;
    std::vector<display::StageDisplayState> requests_;
    std::optional<display::StageDisplayState> pending_;
    int windowWidth_;
    int windowHeight_;
    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
    bool resizePending_ = false;
};

}  // namespace platform::app
