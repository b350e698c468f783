#pragma once

#include <cstdint>
#include <string>

namespace platform::app {

// What the game asks of its window.
struct WindowSettings {
    int width = 1200;
    int height = 900;
    double frameRate = 30;
    std::uint32_t background = 0xFFFFFF;
    bool resizable = true;
    bool hardware = true;  // accelerated presentation when there is any
    std::string title = "Quillory";
};

}  // namespace platform::app
