#pragma once

#include <cairo.h>

#include <memory>
#include <string>

typedef struct _RsvgHandle RsvgHandle;

namespace platform::render {

// One SVG text made drawable by librsvg. The handle is built once and then
// drawn as often as needed; a text librsvg refuses gives one message naming
// its source and then draws nothing.
class SvgPicture {
public:
    SvgPicture(const std::string& xml, const std::string& sourceName);
    ~SvgPicture();
    SvgPicture(const SvgPicture&) = delete;
    SvgPicture& operator=(const SvgPicture&) = delete;

    bool ok() const { return handle_ != nullptr; }
    // Natural size: the width and height of the document, else its view box.
    double width() const { return width_; }
    double height() const { return height_; }

    // Draws the art at natural size with its top-left at the origin of the
    // user space of `cr`.
    void draw(cairo_t* cr) const;

private:
    RsvgHandle* handle_ = nullptr;
    double width_ = 0;
    double height_ = 0;
    std::string sourceName_;
};

}  // namespace platform::render
