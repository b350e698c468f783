/*
 * Holds pixels in a Cairo ARGB32 image surface, which stores colour premultiplied by alpha, while
 * every public accessor speaks straight ARGB and converts at each read and write. A PNG is judged
 * on its declared size before it is decoded through a reader over the byte span, and an RGB24
 * result is widened to ARGB32. Each direct write flushes the surface before touching its memory
 * and marks it dirty afterwards, then calls markChanged. Design coordinates go through toPixel and
 * are clipped to the image before any memory is touched.
 */
#include "platform/display/BitmapData.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace platform::display {

namespace {

// Cursor over the PNG bytes that Cairo's stream callback pulls from; offset counts the bytes
// already handed out.
struct PngReader {
    std::span<const unsigned char> bytes;
    std::size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    // Subtracting first keeps offset + length from overflowing, and offset never passes size, so a
    // request past the end fails the decode instead of reading beyond the span.
    if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Rounds by adding 127 before dividing by 255. For 0x80FF0000, red becomes (255 * 128 + 127) / 255
// = 128, giving 0x80800000.
std::uint32_t premultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    // A fully transparent pixel loses its colour and reads back as 0.
    if (a == 0) return 0;
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

std::uint32_t unpremultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    // Rounds by adding a / 2; the min keeps a channel larger than its alpha from passing 255. For
    // 0x80800000, red becomes (128 * 255 + 64) / 128 = 255, which round-trips the example above.
    auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

// A pixel coordinate from a design value: NaN counts as 0 and anything far
// outside every image is held where the int conversion stays defined.
int toPixel(double v) {
    if (std::isnan(v)) return 0;
    // floor rounds toward minus infinity, so -0.5 becomes -1 and not 0.
    return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9)));
}

}  // namespace

BitmapData::BitmapData(int width, int height, std::uint32_t fillColor) {
    // Sides below 1 are raised to 1.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // Too large for Cairo: a single pixel keeps every accessor safe.
        cairo_surface_destroy(surface_);
        width_ = height_ = 1;
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    }
    std::uint32_t p = premultiply(fillColor);
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    if (data != nullptr) {
        // Rows lie stride bytes apart, which may be more than width * 4, so each row is filled
        // separately.
        for (int y = 0; y < height_; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            std::fill(row, row + width_, p);
        }
    }
    // Tells Cairo that its memory was written directly, so anything it cached is stale.
    cairo_surface_mark_dirty(surface_);
}

// Takes ownership of a surface already made; the destructor destroys it.
BitmapData::BitmapData(Adopt, cairo_surface_t* adopted)
    : surface_(adopted),
      width_(cairo_image_surface_get_width(adopted)),
      height_(cairo_image_surface_get_height(adopted)) {}

BitmapData::~BitmapData() {
    cairo_surface_destroy(surface_);
}

std::optional<BitmapData::PngSize> BitmapData::pngSize(std::span<const unsigned char> bytes) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the IHDR chunk: its length (13), its type, then
    // width and height, big-endian. The rest of the chunk (depth, colour
    // type, CRC, ...) is for the decoder to judge.
    constexpr std::size_t LENGTH = 8;
    constexpr std::size_t TYPE = 12;
    constexpr std::size_t WIDTH = 16;
    constexpr std::size_t HEIGHT = 20;
    // Only the first 24 bytes are read; shorter input or a wrong signature is refused.
    if (bytes.size() < HEIGHT + 4 || std::memcmp(bytes.data(), signature, 8) != 0) return std::nullopt;
    const auto bigEndian = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    // PNG requires IHDR as the first chunk, so its width and height sit at fixed offsets only once
    // the length and type match.
    if (bigEndian(LENGTH) != 13 || std::memcmp(bytes.data() + TYPE, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t width = bigEndian(WIDTH);
    const std::uint32_t height = bigEndian(HEIGHT);
    // PNG allows 1 to 2^31 - 1 pixels a side.
    constexpr std::uint32_t PNG_SIDE = 0x7FFFFFFF;
    if (width == 0 || height == 0 || width > PNG_SIDE || height > PNG_SIDE) return std::nullopt;
    return PngSize{width, height};
}

std::optional<std::string> BitmapData::judgePng(std::span<const unsigned char> bytes, std::int64_t maxPixels) {
    const auto size = pngSize(bytes);
    if (!size) return "is not a readable PNG file";
    // Judged on the header alone: the decoder would allocate what it
    // declares before reading a row.
    const std::string declared = "is refused unread: it declares " + std::to_string(size->width) + " x " +
                                 std::to_string(size->height) + " pixels";
    if (size->width > MAX_PNG_SIDE || size->height > MAX_PNG_SIDE) {
        return declared + ", and a picture is at most " + std::to_string(MAX_PNG_SIDE) + " pixels a side";
    }
    // Checked after the side limit, so both factors are bounded by MAX_PNG_SIDE when multiplied.
    if (size->width * size->height > maxPixels) {
        return declared + ", more than the " + std::to_string(maxPixels) + " a picture may have";
    }
    return std::nullopt;
}

std::shared_ptr<BitmapData> BitmapData::fromPng(std::span<const unsigned char> bytes, std::int64_t maxPixels,
                                                std::string* problem) {
    // problem may be null; the reason is written only when it is given.
    const auto refuse = [problem](std::string why) -> std::shared_ptr<BitmapData> {
        if (problem) *problem = std::move(why);
        return nullptr;
    };
    if (auto why = judgePng(bytes, maxPixels)) return refuse(std::move(*why));
    PngReader reader{bytes, 0};
    // Cairo returns a surface even on failure, with an error status, so every failing path still
    // destroys it.
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(surface) < 1 ||
        cairo_image_surface_get_height(surface) < 1) {
        cairo_surface_destroy(surface);
        return refuse("is not a readable PNG file");
    }
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        // Opaque PNGs come back as RGB24: widen them so every bitmap has the same layout.
        int w = cairo_image_surface_get_width(surface);
        int h = cairo_image_surface_get_height(surface);
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        // SOURCE replaces the new surface's pixels instead of blending over them; an RGB24 source
        // paints as opaque.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        surface = argb;
        // A failed create shows only here, after the paint, once the RGB24 surface is already
        // gone.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return refuse("is not a readable PNG file");
        }
    }
    return std::make_shared<BitmapData>(Adopt{}, surface);
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    // A read outside the image returns 0, transparent black.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    return unpremultiply(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    // A write outside the image is ignored and raises no change.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = premultiply(argb);
    cairo_surface_mark_dirty(surface_);
    markChanged();
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    auto copy = std::make_shared<BitmapData>(width_, height_);
    // rect() covers the whole source, so every filled pixel of the copy is overwritten.
    copy->copyPixels(*this, rect(), {0, 0});
    return copy;
}

void BitmapData::copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect,
                            const geom::Point& destination) {
    int sx = toPixel(sourceRect.x);
    int sy = toPixel(sourceRect.y);
    int w = toPixel(sourceRect.width);
    int h = toPixel(sourceRect.height);
    int dx = toPixel(destination.x);
    int dy = toPixel(destination.y);
    // Clip against the source, then the destination.
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    // Taken after the shifts above, so w and h fit inside both images from sx, sy and dx, dy.
    w = std::min({w, source.width_ - sx, width_ - dx});
    h = std::min({h, source.height_ - sy, height_ - dy});
    // A region clipped away entirely changes nothing and calls no markChanged.
    if (w <= 0 || h <= 0) return;
    cairo_surface_flush(source.surface_);
    cairo_surface_flush(surface_);
    const unsigned char* from = cairo_image_surface_get_data(source.surface_);
    int fromStride = cairo_image_surface_get_stride(source.surface_);
    unsigned char* to = cairo_image_surface_get_data(surface_);
    int toStride = cairo_image_surface_get_stride(surface_);
    for (int row = 0; row < h; ++row) {
        // memmove: source and destination may be the same image.
        std::memmove(to + (dy + row) * toStride + dx * 4, from + (sy + row) * fromStride + sx * 4, std::size_t(w) * 4);
    }
    cairo_surface_mark_dirty(surface_);
    markChanged();
}

void BitmapData::colorTransform(const geom::Rectangle& r, const geom::ColorTransform& ct) {
    geom::Rectangle area = r.intersection(rect());
    if (area.isEmpty()) return;
    int x0 = toPixel(area.x);
    int y0 = toPixel(area.y);
    // The start is floored and the end ceiled, so partly covered pixels are included. Example: x
    // 1.5 and width 2 give columns 1 to 3.
    int x1 = std::min(width_, toPixel(std::ceil(area.right())));
    int y1 = std::min(height_, toPixel(std::ceil(area.bottom())));
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        // apply works on straight colour, so each pixel is unpremultiplied, transformed and
        // premultiplied back.
        for (int x = x0; x < x1; ++x) row[x] = premultiply(ct.apply(unpremultiply(row[x])));
    }
    cairo_surface_mark_dirty(surface_);
    markChanged();
}

}  // namespace platform::display
