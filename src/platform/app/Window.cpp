#include "platform/app/Window.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/app/X11Window.hpp"
#include "platform/trace/Trace.hpp"

namespace platform::app {

namespace {

// Whether the machine has a GPU that SDL could draw with. Without one, SDL's
// "accelerated" renderer is OpenGL emulated on the CPU, which takes a few
// hundred milliseconds to start and is no faster than the software renderer
// at what we ask of it: uploading one finished frame. The player can still
// choose with SDL_RENDER_DRIVER.
bool gpuPresent() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return true;  // the player chose; let SDL decide
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
}

// Why SDL found no display, from what the environment names.
std::string noDisplayReason() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const auto quoted = [](const char* v) { return trace::quote(v); };
    if (x && *x) return "no display: the X display that DISPLAY names (" + quoted(x) + ") does not answer";
    if (wayland && *wayland) {
        return "no display: the Wayland display that WAYLAND_DISPLAY names (" + quoted(wayland) + ") does not answer";
    }
    return "no display: DISPLAY is not set (start the game from a desktop session)";
}

}  // namespace

Window::Window(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error("cannot start the video system: " + trace::reason(SDL_GetError()));
    // With no display SDL settles for its window-less drivers; only a player
    // who names one gets it.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw NoDisplay(noDisplayReason());
    }
    const bool hardware = settings.hardware && gpuPresent();
    // With no GPU the software renderer must not go through emulated OpenGL
    // for the window surface either.
    if (!hardware) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) {
        std::string reason = trace::reason(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the window: " + reason);
    }
    if (hardware) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    background_ = settings.background & 0xFFFFFF;
    // Text input would start an input method for nothing: the game has no
    // text entry.
    SDL_StopTextInput();
    if (renderer_) {
        accelerated_ = true;
        SDL_SetRenderDrawColor(renderer_, Uint8((background_ >> 16) & 0xFF), Uint8((background_ >> 8) & 0xFF),
                               Uint8(background_ & 0xFF), 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
        return;
    }
    // No usable GPU (a virtual display, a server): the frame goes straight
    // into the window's own pixels, and only what changed is sent on to the
    // display. SDL's software renderer would copy each part twice more, and
    // send the whole window to the display at every frame: on a screen of
    // 8K that kept the X server busy a third of a core for a pulsing icon.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        std::string reason = trace::reason(SDL_GetError());
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot draw in the window: " + reason);
    }
    fillBackground(surface);
    SDL_UpdateWindowSurface(window_);
}

Window::~Window() {
    if (frame_) cairo_surface_destroy(frame_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // The video system stays up for the rest of the run: quitting it unloads
    // the X libraries, and a later window would load them all over again.
}

void Window::drawableSize(int& width, int& height) const {
    if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        return;
    }
    SDL_GetWindowSizeInPixels(window_, &width, &height);
}

namespace {

// Copies a part of an ARGB32 image into an SDL surface at the same place;
// false when SDL cannot convert to the surface's format.
bool copyPart(cairo_surface_t* from, SDL_Surface* to, const SDL_Rect& part) {
    const unsigned char* pixels = cairo_image_surface_get_data(from);
    const int stride = cairo_image_surface_get_stride(from);
    const unsigned char* source = pixels + std::ptrdiff_t(part.y) * stride + std::ptrdiff_t(part.x) * 4;
    auto* target = static_cast<unsigned char*>(to->pixels) + std::ptrdiff_t(part.y) * to->pitch +
                   std::ptrdiff_t(part.x) * to->format->BytesPerPixel;
    const SDL_PixelFormat& f = *to->format;
    // The X server's usual 24-bit colour in 32-bit pixels lays its bytes out
    // as Cairo does: a plain copy (what lies in the alpha byte is ignored).
    if (f.BytesPerPixel == 4 && f.Rmask == 0x00FF0000 && f.Gmask == 0x0000FF00 && f.Bmask == 0x000000FF) {
        for (int y = 0; y < part.h; ++y)
            std::memcpy(target + std::ptrdiff_t(y) * to->pitch, source + std::ptrdiff_t(y) * stride,
                        std::size_t(part.w) * 4);
        return true;
    }
    return SDL_ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_ARGB8888, source, stride, f.format, target, to->pitch) ==
           0;
}

}  // namespace

void Window::fillBackground(SDL_Surface* surface) const {
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, Uint8((background_ >> 16) & 0xFF), Uint8((background_ >> 8) & 0xFF),
                            Uint8(background_ & 0xFF)));
}

Window::PresentFault& Window::presentFault() {
    static PresentFault fault;
    return fault;
}

void Window::setPresentFault(PresentFault fault) {
    presentFault() = std::move(fault);
}

void Window::presentInSoftware(cairo_surface_t* frame, const std::vector<geom::Rectangle>* changed) {
    // What changed is known only against the frame shown last, and only a
    // window that still holds that frame keeps the rest of it.
    const bool whole = !changed || wantsWhole_ || frame != frame_;
    // Whatever stops this present half-way, the display may lack some of
    // this frame's changes, which the next frame's would not repeat: until
    // a present goes through, each one sends the whole frame.
    wantsWhole_ = true;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const SDL_Rect all{0, 0, std::min(cairo_image_surface_get_width(frame), surface->w),
                       std::min(cairo_image_surface_get_height(frame), surface->h)};
    std::vector<SDL_Rect> parts;
    if (whole) {
        parts.push_back(SDL_Rect{0, 0, surface->w, surface->h});
    } else {
        for (const auto& r : *changed) {
            SDL_Rect part{int(r.x), int(r.y), int(r.width), int(r.height)};
            if (SDL_IntersectRect(&part, &all, &part)) parts.push_back(part);
        }
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // A window larger than the frame (until the stage follows a resize)
    // shows the background around it.
    if (whole && (all.w < surface->w || all.h < surface->h)) fillBackground(surface);
    bool copied = true;
    for (const SDL_Rect& part : parts) {
        SDL_Rect inside;
        if (SDL_IntersectRect(&part, &all, &inside)) copied = copyPart(frame, surface, inside) && copied;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!copied) return;
    if (!parts.empty()) {
        const bool fails = presentFault() && presentFault()();
        if (fails || SDL_UpdateWindowSurfaceRects(window_, parts.data(), int(parts.size())) != 0) return;
    }
    // Kept, so that showing it again or reading it back needs no renderer.
    if (frame != frame_) {
        if (frame_) cairo_surface_destroy(frame_);
        frame_ = cairo_surface_reference(frame);
    }
    haveFrame_ = true;
    wantsWhole_ = false;
}

void Window::present(cairo_surface_t* frame, const std::vector<geom::Rectangle>* changed) {
    cairo_surface_flush(frame);
    if (!renderer_) {
        presentInSoftware(frame, changed);
        return;
    }
    int w = cairo_image_surface_get_width(frame);
    int h = cairo_image_surface_get_height(frame);
    if (!texture_ || w != textureWidth_ || h != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        // Cairo's ARGB32 in native byte order is SDL's ARGB8888.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) return;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        textureWidth_ = w;
        textureHeight_ = h;
        changed = nullptr;  // a new texture holds nothing yet
    }
    // The texture keeps every frame whole, and each present shows all of
    // it; after a lost device it may hold nothing of the last one.
    if (wantsWhole_) changed = nullptr;
    const unsigned char* pixels = cairo_image_surface_get_data(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    // A part that did not reach the texture is sent again with the rest of
    // the frame next time.
    bool updated = true;
    if (changed) {
        for (const auto& r : *changed) {
            SDL_Rect part{int(r.x), int(r.y), int(r.width), int(r.height)};
            SDL_Rect all{0, 0, w, h};
            if (!SDL_IntersectRect(&part, &all, &part)) continue;
            updated = SDL_UpdateTexture(texture_, &part, pixels + std::ptrdiff_t(part.y) * stride + part.x * 4,
                                        stride) == 0 &&
                      updated;
        }
    } else {
        updated = SDL_UpdateTexture(texture_, nullptr, pixels, stride) == 0;
    }
    haveFrame_ = true;
    wantsWhole_ = !updated;
    presentAgain();
}

void Window::presentAgain() {
    if (!haveFrame_) return;
    if (!renderer_) {
        // The whole frame again, into a window surface that may be new.
        if (frame_) presentInSoftware(frame_, nullptr);
        return;
    }
    if (!texture_) return;
    SDL_RenderClear(renderer_);
    SDL_Rect target{0, 0, textureWidth_, textureHeight_};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void Window::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_)) return;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    wantsWhole_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            wantsWhole_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is lost: the next frame goes into a new one.
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            wantsWhole_ = true;
            break;
        default:
            break;
    }
}

void Window::setFullscreen(bool on) {
    wantsWhole_ = true;
    if (on && !fullscreen()) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // SDL takes a switch for done once it has asked the window manager, and
    // reports the new size at once. With no window manager nobody carries it
    // out: the window would keep its size while every frame is drawn for the
    // other one. So there the window is placed by hand, over its display or
    // back where it stood, and SDL's size is the real one again.
    if (!x11::unmanaged(window_)) return;
    if (on) {
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0)
            x11::place(window_, screen.x, screen.y, screen.w, screen.h);
    } else if (windowed_.w > 0 && windowed_.h > 0) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

cairo_surface_t* Window::readPixels() const {
    int w = 0;
    int h = 0;
    drawableSize(w, h);
    if (w <= 0 || h <= 0) return nullptr;
    // With a GPU what was last presented is drawn again into the back
    // buffer, which is then what the window shows; in software the window
    // surface is what it shows.
    if (haveFrame_ && accelerated_) {
        SDL_RenderClear(renderer_);
        SDL_Rect target{0, 0, textureWidth_, textureHeight_};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(out);
    int rc = -1;
    if (renderer_) {
        rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(out),
                                  cairo_image_surface_get_stride(out));
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
        // In software the window surface is what the window shows.
        const bool locked = SDL_MUSTLOCK(surface);
        if (!locked || SDL_LockSurface(surface) == 0) {
            rc = SDL_ConvertPixels(std::min(w, surface->w), std::min(h, surface->h), surface->format->format,
                                   surface->pixels, surface->pitch, SDL_PIXELFORMAT_ARGB8888,
                                   cairo_image_surface_get_data(out), cairo_image_surface_get_stride(out));
            if (locked) SDL_UnlockSurface(surface);
        }
    }
    cairo_surface_mark_dirty(out);
    if (rc != 0) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    return out;
}

}  // namespace platform::app
