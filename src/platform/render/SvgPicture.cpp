#include "platform/render/SvgPicture.hpp"

#include <librsvg/rsvg.h>

#include <cstdio>

#include "platform/trace/Trace.hpp"

namespace platform::render {

namespace {

// The library's reason, which may quote the art itself, as a trace shows it:
// printable and short.
std::string reason(const GError* error) {
    if (!error) return "unknown error";
    return trace::reason(error->message);
}

}  // namespace

SvgPicture::SvgPicture(const std::string& xml, const std::string& sourceName) : sourceName_(sourceName) {
    GError* error = nullptr;
    // Built from memory with no base file, so the art cannot pull in other
    // files from the disk.
    handle_ = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(xml.data()), gsize(xml.size()), &error);
    if (!handle_) {
        PLATFORM_TRACE("SVG art " + trace::quotePath(sourceName_) + " could not be read: " + reason(error));
        if (error) g_error_free(error);
        return;
    }
    rsvg_handle_set_dpi(handle_, 96.0);
    gdouble w = 0;
    gdouble h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle_, &w, &h)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle_, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) {
            w = viewBox.width;
            h = viewBox.height;
        }
    }
    width_ = w > 0 ? w : 0;
    height_ = h > 0 ? h : 0;
}

SvgPicture::~SvgPicture() {
    if (handle_) g_object_unref(handle_);
}

void SvgPicture::draw(cairo_t* cr) const {
    if (!handle_ || width_ <= 0 || height_ <= 0) return;
    RsvgRectangle viewport{0, 0, width_, height_};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(handle_, cr, &viewport, &error)) {
        PLATFORM_TRACE("SVG art " + trace::quotePath(sourceName_) + " could not be drawn: " + reason(error));
    }
    if (error) g_error_free(error);
}

}  // namespace platform::render
