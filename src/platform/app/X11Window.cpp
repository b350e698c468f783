/*
 * Answers what SDL leaves open about a window on an X server, through four Xlib functions looked
 * up once at run time in libX11 instead of linked. Each public call goes through onX, which yields
 * the X display and window only when SDL reports the X11 subsystem and the needed functions exist.
 * Otherwise the call answers false or null. Builds without SDL's X11 driver get stubs that answer
 * the same way.
 */
#include "platform/app/X11Window.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstddef>
#include <cstdint>

namespace platform::app::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The few Xlib calls needed, from the library SDL has already loaded.
struct Xlib {
    using GetWindowAttributes = Status (*)(Display*, ::Window, XWindowAttributes*);
    using MoveResizeWindow = int (*)(Display*, ::Window, int, int, unsigned, unsigned);
    using Sync = int (*)(Display*, Bool);
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);

    GetWindowAttributes getWindowAttributes = nullptr;
    MoveResizeWindow moveResizeWindow = nullptr;
    Sync sync = nullptr;
    GetImage getImage = nullptr;

    // A missing library leaves every pointer null, so ready() is false and each call below
    // declines.
    Xlib() {
        void* library = SDL_LoadObject("libX11.so.6");
        if (!library) return;
        getWindowAttributes = reinterpret_cast<GetWindowAttributes>(SDL_LoadFunction(library, "XGetWindowAttributes"));
        moveResizeWindow = reinterpret_cast<MoveResizeWindow>(SDL_LoadFunction(library, "XMoveResizeWindow"));
        sync = reinterpret_cast<Sync>(SDL_LoadFunction(library, "XSync"));
        getImage = reinterpret_cast<GetImage>(SDL_LoadFunction(library, "XGetImage"));
        // The library stays loaded for the rest of the run, as SDL keeps it.
    }
    // getImage is not required here; only windowPixels needs it, and it checks it itself.
    bool ready() const { return getWindowAttributes && moveResizeWindow && sync; }
};

const Xlib& xlib() {
    static const Xlib loaded;
    return loaded;
}

bool onX(SDL_Window* window, Display*& display, ::Window& xwindow) {
    if (!window || !xlib().ready()) return false;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in before it answers.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display && xwindow;
}

}  // namespace

bool unmanaged(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!onX(window, display, xwindow)) return false;
    // A window manager is the one client that takes the root's requests
    // for itself; the X server lets only one do so.
    XWindowAttributes root;
    // all_event_masks holds every event mask that any client has selected on the root.
    if (!xlib().getWindowAttributes(display, DefaultRootWindow(display), &root)) return false;
    return (root.all_event_masks & SubstructureRedirectMask) == 0;
}

bool windowSize(SDL_Window* window, int& width, int& height) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!onX(window, display, xwindow)) return false;
    // Waits until the server has handled every earlier request, such as a resize, so the size read
    // next is current.
    xlib().sync(display, False);
    XWindowAttributes attributes;
    if (!xlib().getWindowAttributes(display, xwindow, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

cairo_surface_t* windowPixels(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!onX(window, display, xwindow) || !xlib().getImage) return nullptr;
    xlib().sync(display, False);
    XWindowAttributes attributes;
    if (!xlib().getWindowAttributes(display, xwindow, &attributes)) return nullptr;
    // An all-ones plane mask with ZPixmap gives every bit of each pixel, packed pixel by pixel.
    XImage* image = xlib().getImage(display, xwindow, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                    ~0ul, ZPixmap);
    if (!image) return nullptr;
    // Stays null for any pixel layout other than the one checked below; the image is freed either
    // way.
    cairo_surface_t* out = nullptr;
    // 24-bit colour in 32-bit pixels, as Xvfb and most servers keep it.
    if (image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
        image->blue_mask == 0xFF) {
        out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image->width, image->height);
        // cairo needs a flush before its data is written directly, and mark_dirty after.
        cairo_surface_flush(out);
        unsigned char* data = cairo_image_surface_get_data(out);
        const int stride = cairo_image_surface_get_stride(out);
        for (int y = 0; y < image->height; ++y) {
            // Each side's rows start at its own stride, since the server's rows and cairo's may be
            // padded differently; ptrdiff_t keeps y times the row length from overflowing int.
            const auto* from = reinterpret_cast<const std::uint32_t*>(image->data + std::ptrdiff_t(y) * image->bytes_per_line);
            auto* to = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
            // The server leaves the top byte unused, so it is set to make each pixel opaque:
            // 0x00336699 becomes 0xFF336699.
            for (int x = 0; x < image->width; ++x) to[x] = from[x] | 0xFF000000u;
        }
        cairo_surface_mark_dirty(out);
    }
    image->f.destroy_image(image);
    return out;
}

bool place(SDL_Window* window, int x, int y, int width, int height) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    // Sizes of zero or below are refused here, before the casts to unsigned below.
    if (!onX(window, display, xwindow) || width <= 0 || height <= 0) return false;
    xlib().moveResizeWindow(display, xwindow, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    xlib().sync(display, False);
    return true;
}

#else

bool unmanaged(SDL_Window*) {
    return false;
}

bool windowSize(SDL_Window*, int&, int&) {
    return false;
}

bool place(SDL_Window*, int, int, int, int) {
    return false;
}

cairo_surface_t* windowPixels(SDL_Window*) {
    return nullptr;
}

#endif

}  // namespace platform::app::x11
