/*
 * Encodes a Cairo surface to a PNG file and reports failure through a single trace message naming
 * the file.
 */
#include "platform/app/PngFile.hpp"

#include <cstdio>

#include "platform/trace/Trace.hpp"

namespace platform::app {

bool PngFile::write(cairo_surface_t* surface, const std::string& path) {
    // A null surface or one already in an error state is refused before any file is touched.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        PLATFORM_TRACE("PNG " + trace::quotePath(path) + " not written: no picture to write");
        return false;
    }
    // Flushing makes pending drawing reach the pixel data before it is encoded.
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        PLATFORM_TRACE("PNG " + trace::quotePath(path) +
                       " not written: " + trace::reason(cairo_status_to_string(status)));
        return false;
    }
    return true;
}

}  // namespace platform::app
