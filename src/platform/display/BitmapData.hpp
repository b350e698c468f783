#pragma once

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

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

    // The most pixels a PNG may declare and still be decoded. A picture is
    // shown at its natural size, one pixel to a design unit, in the 1200 x 900
    // design area; the largest the game shows is the island map, which
    // scrolls: 1200 wide and one 900-high screen per island, 1200 x 8280 as
    // shipped (nine islands and the sea around them, 9.2 screens). Sixteen
    // screens (17 280 000 pixels, 69 MB decoded) leave room for a map redrawn
    // with half as many islands again, or wider, while a picture declaring
    // 16000 x 16000 (a gigabyte decoded, from a file of under a megabyte) is
    // refused.
    static constexpr std::int64_t MAX_PNG_PIXELS = std::int64_t{1200} * 900 * 16;
    // Cairo's own limit on either side of an image.
    static constexpr std::int64_t MAX_PNG_SIDE = 32767;

    // The width and height a PNG's header (its IHDR chunk, which comes first)
    // declares, read from the bytes alone; nothing when there is no PNG
    // signature or no well-formed IHDR after it.
    struct PngSize {
        std::int64_t width = 0;
        std::int64_t height = 0;
    };
    static std::optional<PngSize> pngSize(std::span<const unsigned char> bytes);

    // Why PNG bytes are not to be decoded, as words that follow the file's
    // name: no PNG header, or one that declares more than `maxPixels`
    // pixels or a side longer than MAX_PNG_SIDE. Nothing when they may be.
    static std::optional<std::string> judgePng(std::span<const unsigned char> bytes,
                                               std::int64_t maxPixels = MAX_PNG_PIXELS);

    // Decodes PNG bytes; null (never a crash) when they are not a valid PNG,
    // or when their header declares more than `maxPixels` pixels or a side
    // longer than MAX_PNG_SIDE: that picture is refused before anything of it
    // is decoded or allocated. Every PNG the program shows is decoded here.
    // `problem`, when given, then says why, as words that follow the file's
    // name ("is not a readable PNG file", "is refused unread: it declares
    // ...").
    static std::shared_ptr<BitmapData> fromPng(std::span<const unsigned char> bytes,
                                               std::int64_t maxPixels = MAX_PNG_PIXELS, std::string* problem = nullptr);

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
