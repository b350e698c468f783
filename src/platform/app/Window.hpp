#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/app/WindowSettings.hpp"
#include "platform/geom/Rectangle.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace platform::app {

// No display to open a window on: SDL would fall back to drawing into
// memory, and the game would run where nobody can see it.
class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The SDL window the stage is shown in: with a GPU through one streaming
// texture the size of the frame; in software by copying what changed of the
// frame into the window's own pixels and sending only that to the display.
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
    // the frame (in pixels) differ from the frame presented before; the
    // whole frame goes all the same while the window wants it whole.
    void present(cairo_surface_t* frame, const std::vector<geom::Rectangle>* changed = nullptr);
    // Shows the last frame again, whole.
    void presentAgain();
    // Takes in what the window system says of this window. After an
    // expose, a new size, the window shown, restored, maximised or moved to
    // another display, it may hold another window's pixels or a new surface
    // with nothing in it yet (which may lie just where the old one lay),
    // and after a lost GPU device a texture with nothing in it: then the
    // window wants the whole frame at the next present.
    void handleEvent(const SDL_Event& event);
    bool wantsWholeFrame() const { return wantsWhole_; }
    // Also wants the whole frame next: the switch makes a new surface.
    void setFullscreen(bool on);
    bool fullscreen() const;
    // Whether presentation is accelerated (false: drawn in software).
    bool accelerated() const { return accelerated_; }
    // What the window shows now, as a new image surface (for screenshot
    // tests); the caller destroys it. Null when it cannot be read.
    cairo_surface_t* readPixels() const;

    SDL_Window* handle() const { return window_; }

    // For tests: asked as each present in software is about to be sent to
    // the display; true makes the send fail, as SDL's own may. An empty
    // function: nothing fails.
    using PresentFault = std::function<bool()>;
    static void setPresentFault(PresentFault fault);

private:
    static PresentFault& presentFault();
    // Copies the frame (or only the `changed` parts of it, when the window
    // already shows the rest) into the window surface and sends those parts
    // to the display.
    void presentInSoftware(cairo_surface_t* frame, const std::vector<geom::Rectangle>* changed);
    void fillBackground(SDL_Surface* surface) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool accelerated_ = false;
    bool haveFrame_ = false;
    // Nothing shown yet, or the window system asked for the window again.
    bool wantsWhole_ = true;
    std::uint32_t background_ = 0xFFFFFF;
    // In software: the last frame shown (a reference).
    cairo_surface_t* frame_ = nullptr;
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
