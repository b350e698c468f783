#pragma once

#include <cairo.h>

#include <stdexcept>
#include <vector>

#include "platform/app/WindowSettings.hpp"
#include "platform/geom/Rectangle.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform::app {

// No display to open a window on: SDL would fall back to drawing into
// memory, and the game would run where nobody can see it.
class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The SDL window the stage is shown in, through one streaming texture the
// size of the frame.
class Window {
public:
    // Throws NoDisplay when there is no display (unless SDL_VIDEODRIVER asks
    // for a window-less driver by name), std::runtime_error with SDL's
    // reason when no window can be made.
    explicit Window(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable size in pixels (0 x 0 while minimised, on some systems).
    void drawableSize(int& width, int& height) const;
    // Uploads the frame and shows it. With `changed`, only those parts of
    // the frame (in pixels) differ from the frame presented before.
    void present(cairo_surface_t* frame, const std::vector<geom::Rectangle>* changed = nullptr);
    // Shows the last frame again (after the window was uncovered).
    void presentAgain();
    void setFullscreen(bool on);
    bool fullscreen() const;
    // Whether presentation is accelerated (false: SDL's software renderer).
    bool accelerated() const { return accelerated_; }
    // What the window shows now, as a new image surface (for screenshot
    // tests); the caller destroys it. Null when it cannot be read.
    cairo_surface_t* readPixels() const;

    SDL_Window* handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool accelerated_ = false;
    bool haveFrame_ = false;
    // Where the window stood before it went full screen, for the way back
    // when no window manager remembers it.
    struct {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    } windowed_;
};

}  // namespace platform::app
