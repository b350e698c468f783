#pragma once

#include <cairo.h>

struct SDL_Window;

// What SDL does not tell of a window on an X server: whether a window
// manager is there to carry out SDL's requests, and the window's size as the
// server has it. This header needs nothing of X, but X11Window.cpp does:
// SDL_syswm.h includes <X11/Xlib.h> when SDL was built for X (Debian's
// libsdl2-dev brings libx11-dev along). The program itself does not link
// libX11: the few Xlib calls are looked up at run time in the libX11 that
// SDL has loaded (Debian's SDL and Cairo link it). Every call answers false
// when the window is not on X, as under Wayland.
namespace platform::app::x11 {

// True when the window is on an X server where no window manager runs: a
// full-screen request goes unanswered, and the window stays as it was.
bool unmanaged(SDL_Window* window);
// Moves and sizes the window on the X server at once.
bool place(SDL_Window* window, int x, int y, int width, int height);

// For the tests only (the game never asks): the window's size on the X
// server, to hold the stage to it, which SDL may have wrong after a
// request nobody carried out.
bool windowSize(SDL_Window* window, int& width, int& height);
// For the tests only: what the X server holds of the window's pixels, as a
// new ARGB32 image surface (the caller destroys it); null when it cannot be
// read.
cairo_surface_t* windowPixels(SDL_Window* window);

}  // namespace platform::app::x11
