/*
 * Runs a stage with no window, a frame at a time. Input methods pass straight to the stage. step()
 * first applies window changes asked for since the last step, then advances the stage by the given
 * time, then draws if renderEveryFrame is set. A full-screen request from the stage is recorded
 * and held as pending until the next step, which turns it into a resize to the screen or window
 * size. The constructor installs the text engine for layout, and the destructor removes it and the
 * stage hook again.
 */
#include "platform/app/HeadlessDriver.hpp"

#include "platform/app/PngFile.hpp"
#include "platform/display/TextLayoutEngine.hpp"
#include "platform/text/PangoTextEngine.hpp"

namespace platform::app {

// text_ is declared before renderer_, so it is already resolved (to the shared engine when null)
// when the renderer is built with it.
HeadlessDriver::HeadlessDriver(int width, int height, std::shared_ptr<text::PangoTextEngine> text)
    : text_(text ? std::move(text) : text::PangoTextEngine::shared()),
      stage_(std::make_shared<display::Stage>(width, height)),
      renderer_(text_),
      windowWidth_(width),
      windowHeight_(height) {
    // Layout then measures text with the same engine the renderer draws with.
    display::TextLayoutEngine::install(text_);
    // Every request is appended to the log, but only the latest is kept pending; the resize itself
    // waits for the next step().
    stage_->onDisplayStateRequest = [this](display::StageDisplayState s) {
        requests_.push_back(s);
        pending_ = s;
    };
}

HeadlessDriver::~HeadlessDriver() {
    // stagePtr() lets the stage outlive the driver, so the hook capturing this is replaced with
    // one that does nothing.
    stage_->onDisplayStateRequest = [](display::StageDisplayState) {};
    // Uninstalls only if this driver's engine is still the installed one, leaving any engine
    // installed since then in place.
    if (&display::TextLayoutEngine::current() == text_.get()) display::TextLayoutEngine::install(nullptr);
}

void HeadlessDriver::exit(int status) {
    // The first status wins: exit(2) then exit(0) leaves 2.
    if (!exitStatus_) exitStatus_ = status;
}

void HeadlessDriver::mouseMove(double x, double y) {
    stage_->mouseMove(x, y);
}
void HeadlessDriver::mouseDown(double x, double y) {
    stage_->mouseDown(x, y);
}
void HeadlessDriver::mouseUp(double x, double y) {
    stage_->mouseUp(x, y);
}
// No move is sent first, so the pointer position is whatever the last mouseMove left.
void HeadlessDriver::click(double x, double y) {
    stage_->mouseDown(x, y);
    stage_->mouseUp(x, y);
}
void HeadlessDriver::rightMouseDown(double x, double y) {
    stage_->rightMouseDown(x, y);
}
void HeadlessDriver::rightMouseUp(double x, double y) {
    stage_->rightMouseUp(x, y);
}
void HeadlessDriver::wheel(double x, double y, int delta) {
    stage_->mouseWheel(x, y, delta);
}
void HeadlessDriver::keyDown(unsigned keyCode) {
    stage_->keyDown(keyCode);
}
void HeadlessDriver::keyUp(unsigned keyCode) {
    stage_->keyUp(keyCode);
}
void HeadlessDriver::pressKey(unsigned keyCode) {
    stage_->keyDown(keyCode);
    stage_->keyUp(keyCode);
}

void HeadlessDriver::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void HeadlessDriver::resizeWindow(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
    resizePending_ = true;
}

// A pending display state, whether full or normal, only forces a resize here. The size then
// follows isFullScreen(): with the default screen size, full screen resizes the stage to 1920 by
// 1080.
void HeadlessDriver::applyWindowChanges() {
    if (pending_) {
        pending_.reset();
        resizePending_ = true;
    }
    if (resizePending_) {
        resizePending_ = false;
        if (stage_->isFullScreen()) {
            stage_->resize(screenWidth_, screenHeight_);
        } else {
            stage_->resize(windowWidth_, windowHeight_);
        }
    }
}

void HeadlessDriver::step(double seconds) {
    // Window changes come first, so the frame's ENTER_FRAME already sees the new stage size.
    applyWindowChanges();
    stage_->advanceFrame(seconds);
    if (renderEveryFrame) renderer_.render(*stage_);
}

void HeadlessDriver::steps(int count, double seconds) {
    // Stops early once a frame calls exit(), so steps(10) may run fewer frames.
    for (int i = 0; i < count && !exited(); ++i) step(seconds);
}

bool HeadlessDriver::render() {
    return renderer_.render(*stage_);
}

cairo_surface_t* HeadlessDriver::frame() {
    // Draws first, so the returned surface holds the stage as it is now.
    render();
    return renderer_.frame();
}

bool HeadlessDriver::writePng(const std::string& path) {
    return PngFile::write(frame(), path);
}

}  // namespace platform::app
