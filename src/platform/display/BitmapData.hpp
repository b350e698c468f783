#pragma once

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform::display {

// Pixels in a Cairo ARGB32 image surface (premultiplied, native byte order),
// shared by every Bitmap that shows them. Pixel accessors speak
// un-premultiplied 0xAARRGGBB.
class BitmapData {
    struct Adopt {
        explicit Adopt() = default;
    };

public:
    // A width × height image filled with `fillColor` (0xAARRGGBB). Sizes below 1 become 1.
    BitmapData(int width, int height, std::uint32_t fillColor = 0);
    // Takes over an ARGB32 image surface (for fromPng).
    BitmapData(Adopt, cairo_surface_t* surface);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    // Decodes PNG bytes; null (never a crash) when they are not a valid PNG.
    static std::shared_ptr<BitmapData> fromPng(std::span<const unsigned char> bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    geom::Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }

    // 0 outside the image.
    std::uint32_t getPixel32(int x, int y) const;
    // Ignored outside the image.
    void setPixel32(int x, int y, std::uint32_t argb);
    // An independent copy.
    std::shared_ptr<BitmapData> clone() const;
    // Copies a rectangle of `source` to `destination` (clipped to both images).
    void copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destination);
    // Applies the transform to un-premultiplied colour over the rectangle and
    // stores the result premultiplied.
    void colorTransform(const geom::Rectangle& rect, const geom::ColorTransform& ct);

    // For the renderer. After writing through the surface, call markChanged().
    cairo_surface_t* surface() const { return surface_; }
    void markChanged() { version_ = ++changes_; }
    // Changes whenever the pixels change.
    std::uint64_t version() const { return version_; }
    // Changes whenever the pixels of any image change: what was drawn from
    // images may be out of date.
    static std::uint64_t changes() { return changes_; }

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::uint64_t version_ = 0;
    inline static std::atomic<std::uint64_t> changes_ = 0;
};

}  // namespace platform::display
