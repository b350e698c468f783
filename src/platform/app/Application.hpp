#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/app/Host.hpp"
#include "platform/app/Window.hpp"
#include "platform/app/WindowSettings.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"

namespace platform::text {
class PangoTextEngine;
}

namespace platform::app {

// The game in a window: one thread, one frame loop at the window's frame
// rate. Each pass polls input and hands it to the stage, applies window
// changes asked for since the last pass, advances the stage (ENTER_FRAME,
// then tweens) by the time elapsed on the monotonic clock, draws the stage
// when anything changed, shows it and sleeps until the next frame is due.
// A late frame is not made up for: the next one simply carries more time.
class Application : public Host {
public:
    // `text` defaults to the engine shared by the whole run.
    explicit Application(const WindowSettings& settings = {}, std::shared_ptr<text::PangoTextEngine> text = nullptr);
    ~Application() override;

    display::Stage& stage() override { return *stage_; }
    std::shared_ptr<display::Stage> stagePtr() override { return stage_; }
    void exit(int status = 0) override;

    // Runs frames until exit() or the window is closed; returns the status.
    int run();
    // Runs at most `frames` frames (fewer if the loop is ended); for tests.
    int runFrames(int frames);

    // Called after each frame is shown, with the count of frames shown so far.
    std::function<void(long)> onFramePresented = [](long) {};

    Window& window() { return window_; }
    render::Renderer& renderer() { return renderer_; }
    const std::shared_ptr<text::PangoTextEngine>& textEngine() const { return text_; }

private:
    int loop(long frames);
    void pollInput();
    void applyWindowChanges();

    WindowSettings settings_;
    std::shared_ptr<text::PangoTextEngine> text_;
    Window window_;
    std::shared_ptr<display::Stage> stage_;
    render::Renderer renderer_;
    bool running_ = false;
    long presented_ = 0;
    int status_ = 0;
    bool resizePending_ = false;
    std::optional<display::StageDisplayState> requested_;
};

}  // namespace platform::app
