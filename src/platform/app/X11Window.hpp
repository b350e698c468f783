#pragma once

struct SDL_Window;

// What SDL does not tell of a window on an X server: its size as the server
// has it, and whether a window manager is there to carry out SDL's requests.
// Xlib is reached through SDL's own copy of it, so nothing here needs X at
// build time or at run time on another display system; every call answers
// false when the window is not on X.
namespace platform::app::x11 {

// True when the window is on an X server where no window manager runs: a
// full-screen request goes unanswered, and the window stays as it was.
bool unmanaged(SDL_Window* window);
// The window's size on the X server, which SDL may have wrong after a
// request nobody carried out.
bool windowSize(SDL_Window* window, int& width, int& height);
// Moves and sizes the window on the X server at once.
bool place(SDL_Window* window, int x, int y, int width, int height);

}  // namespace platform::app::x11
