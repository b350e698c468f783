#pragma once

#include <SDL2/SDL_keycode.h>

namespace platform::app {

// SDL keys in the classic key-code numbering the game tests: letters are
// their upper-case ASCII codes (F = 70), digits their ASCII codes, Escape 27.
class KeyCodes {
public:
    // 0 for keys the numbering has no code for.
    static unsigned fromSdl(SDL_Keycode key);
};

}  // namespace platform::app
