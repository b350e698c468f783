/*
 * Runs the game's main loop over an SDL window. Each frame it passes SDL events to the stage as
 * pointer, wheel and key calls, applies any pending fullscreen or size change, advances the stage
 * by the real time since the last frame, renders, and presents the frame. The stage's
 * display-state callback only records a request. The loop applies it after input and before the
 * frame advance, so a resize reaches the stage before it draws. exit only clears a flag: if it is
 * called while input is polled, the frame stops before drawing; otherwise the loop ends after the
 * current frame.
 */
#include "platform/app/Application.hpp"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "platform/app/KeyCodes.hpp"
#include "platform/display/TextLayoutEngine.hpp"
#include "platform/text/PangoTextEngine.hpp"

namespace platform::app {

namespace {

std::shared_ptr<display::Stage> makeStage(const Window& window) {
    int w = 0;
    int h = 0;
    window.drawableSize(w, h);
    return std::make_shared<display::Stage>(w, h);
}

}  // namespace

// With no engine given, the shared one is used. The renderer and the installed layout engine then
// work from the same text engine.
Application::Application(const WindowSettings& settings, std::shared_ptr<text::PangoTextEngine> text)
    : settings_(settings),
      text_(text ? std::move(text) : text::PangoTextEngine::shared()),
      window_(settings),
      stage_(makeStage(window_)),
      renderer_(text_) {
    display::TextLayoutEngine::install(text_);
    renderer_.setBackground(settings.background);
    stage_->onDisplayStateRequest = [this](display::StageDisplayState s) { requested_ = s; };
}

// The stage is shared and may outlive this object, so the callback that captured this is replaced.
// The layout engine is uninstalled only while it is still this one, leaving any later installation
// in place.
Application::~Application() {
    stage_->onDisplayStateRequest = [](display::StageDisplayState) {};
    if (&display::TextLayoutEngine::current() == text_.get()) display::TextLayoutEngine::install(nullptr);
}

void Application::exit(int status) {
    running_ = false;
    status_ = status;
}

int Application::run() {
    return loop(-1);
}

int Application::runFrames(int frames) {
    return loop(frames);
}

// A negative count runs until exit. A frame rate of zero or less falls back to 30, so 60 gives a
// period of about 16.7 ms. A frame that overruns its period gets no sleep, and lost time is never
// caught up.
int Application::loop(long frames) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / (settings_.frameRate > 0 ? settings_.frameRate : 30)));
    running_ = true;
    status_ = 0;
    auto last = Clock::now();
    for (long done = 0; running_ && (frames < 0 || done < frames); ++done) {
        auto start = Clock::now();
        pollInput();
        if (!running_) break;
        applyWindowChanges();
        // On the first frame, last was taken just before, so the step is near zero.
        stage_->advanceFrame(std::chrono::duration<double>(start - last).count());
        last = start;
        const bool drawn = renderer_.render(*stage_);
        // When the window system asked for the window again, only the
        // whole frame shows it right, however little of it was drawn anew.
        if (drawn || window_.wantsWholeFrame())
            window_.present(renderer_.frame(), drawn ? &renderer_.redrawn() : nullptr);
        // presented_ counts only frames that drew something, not those re-presented whole.
        if (drawn) onFramePresented(++presented_);
        std::this_thread::sleep_until(start + period);
    }
    running_ = false;
    return status_;
}

void Application::pollInput() {
    SDL_Event e;
    while (running_ && SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                exit(0);
                break;
            case SDL_MOUSEMOTION:
                stage_->mouseMove(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) stage_->mouseDown(e.button.x, e.button.y);
                if (e.button.button == SDL_BUTTON_RIGHT) stage_->rightMouseDown(e.button.x, e.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) stage_->mouseUp(e.button.x, e.button.y);
                if (e.button.button == SDL_BUTTON_RIGHT) stage_->rightMouseUp(e.button.x, e.button.y);
                break;
            case SDL_MOUSEWHEEL: {
                // One unit per notch, positive away from the user.
                int delta = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                if (delta != 0) {
                    int x = 0;
                    int y = 0;
                    SDL_GetMouseState(&x, &y);
                    stage_->mouseWheel(x, y, delta);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                unsigned code = KeyCodes::fromSdl(e.key.keysym.sym);
                // Keys with no mapping give code 0 and never reach the stage.
                if (code == 0) break;
                Uint16 mod = e.key.keysym.mod;
                bool ctrl = (mod & KMOD_CTRL) != 0;
                bool alt = (mod & KMOD_ALT) != 0;
                bool shift = (mod & KMOD_SHIFT) != 0;
                if (e.type == SDL_KEYDOWN) {
                    stage_->keyDown(code, ctrl, alt, shift, e.key.repeat != 0);
                } else {
                    stage_->keyUp(code, ctrl, alt, shift);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                window_.handleEvent(e);
                // Size changes are deferred, so several in one poll lead to a single stage resize.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resizePending_ = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                window_.handleEvent(e);
                break;
            default:
                break;
        }
    }
}

void Application::applyWindowChanges() {
    if (requested_) {
        // Any state other than NORMAL turns fullscreen on.
        window_.setFullscreen(*requested_ != display::StageDisplayState::NORMAL);
        requested_.reset();
        // Every switch is followed by a RESIZE, even one that keeps the size.
        resizePending_ = true;
    }
    if (resizePending_) {
        resizePending_ = false;
        int w = 0;
        int h = 0;
        window_.drawableSize(w, h);
        stage_->resize(w, h);
    }
}

}  // namespace platform::app
