#pragma once

#include <cairo.h>

#include <string>

namespace platform::app {

// Writes rendered frames to PNG files for tests and tools. The same pixels
// always give the same bytes.
class PngFile {
public:
    // False, with one message naming the file and the problem, when the
    // file cannot be written.
    static bool write(cairo_surface_t* surface, const std::string& path);
};

}  // namespace platform::app
