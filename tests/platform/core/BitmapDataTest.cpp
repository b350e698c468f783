/*
 * Tests BitmapData's pixel access, cloning, colour transforms, clipped copies and PNG loading,
 * including the pixel bound that fromPng judges from the header before decoding. Helpers encode a
 * BitmapData's cairo surface to PNG bytes in memory, so load tests round-trip images the class
 * itself produced. They also wrap strings holding hand-made headers from test_png as byte spans.
 * Pixels are 32-bit ARGB with alpha in the top byte, read back unpremultiplied.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "PngHeader.hpp"
#include "platform/display/BitmapData.hpp"

using namespace platform::display;

namespace {

// Cairo write callback: appends each block cairo hands over to the vector passed as closure, and
// always reports success.
cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Produces a complete PNG stream through cairo's writer, unlike the header-only byte strings from
// test_png used further down.
std::vector<unsigned char> pngOf(const BitmapData& b) {
    std::vector<unsigned char> bytes;
    cairo_surface_write_to_png_stream(b.surface(), collect, &bytes);
    return bytes;
}

// Premultiplied storage loses a little precision at partial alpha.
void expectPixelNear(std::uint32_t actual, std::uint32_t expected) {
    // Compares the four 8-bit channels one by one, allowing a difference of one per channel, so
    // 0x9F against 0xA0 passes.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF);
        int e = static_cast<int>((expected >> shift) & 0xFF);
        EXPECT_NEAR(a, e, 1) << std::hex << actual << " vs " << expected;
    }
}

// A view over the string's bytes, valid only while the string lives; every caller here passes a
// string that outlives the call.
std::span<const unsigned char> bytesOf(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}  // namespace

// Reads outside the image give 0 and writes there are dropped. A partial-alpha pixel like
// 0x80FF0000 comes back exactly after a plain set.
TEST(BitmapData, PixelsRoundTripUnpremultiplied) {
    BitmapData b(3, 2, 0xFF102030);
    EXPECT_EQ(b.width(), 3);
    EXPECT_EQ(b.height(), 2);
    EXPECT_EQ(b.getPixel32(2, 1), 0xFF102030u);
    b.setPixel32(1, 1, 0x80FF0000);
    EXPECT_EQ(b.getPixel32(1, 1), 0x80FF0000u);
    EXPECT_EQ(b.getPixel32(-1, 0), 0u);
    EXPECT_EQ(b.getPixel32(3, 0), 0u);
    b.setPixel32(9, 9, 0xFFFFFFFF);  // ignored
}

// clone gives an owning pointer to a separate copy: writing the clone leaves the source untouched,
// while pixels not written stay equal.
TEST(BitmapData, CloneIsIndependent) {
    BitmapData b(2, 2, 0xFF00FF00);
    auto c = b.clone();
    c->setPixel32(0, 0, 0xFF0000FF);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(c->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(c->getPixel32(1, 1), 0xFF00FF00u);
}

// Worked: red and green 0xC8 = 200 times 0.8 give 160 = 0xA0, blue times 0 gives 0, and alpha 0x80
// is kept, so the result is 0x80A0A000. Only x = 0 changes because the rectangle is 1 x 1.
TEST(BitmapData, ColorTransformWorksOnUnpremultipliedColour) {
    // A half-transparent particle tinted like the cured glow: (0.8, 0.8, 0, 1).
    BitmapData b(2, 1, 0x80C8C8C8);
    platform::geom::ColorTransform glow;
    glow.redMultiplier = 0.8;
    glow.greenMultiplier = 0.8;
    glow.blueMultiplier = 0;
    b.colorTransform({0, 0, 1, 1}, glow);
    expectPixelNear(b.getPixel32(0, 0), 0x80A0A000u);
    expectPixelNear(b.getPixel32(1, 0), 0x80C8C8C8u);  // outside the rectangle
}

// Copying the whole 4 x 4 source to (2, 2) fills only target pixels 2..3 on each axis; (1, 1)
// stays clear and the rest of the source falls off the edge.
TEST(BitmapData, CopyPixelsClipsToBothImages) {
    BitmapData src(4, 4, 0xFFFF0000);
    BitmapData dst(4, 4, 0x00000000);
    dst.copyPixels(src, {0, 0, 4, 4}, {2, 2});
    EXPECT_EQ(dst.getPixel32(1, 1), 0u);
    EXPECT_EQ(dst.getPixel32(3, 3), 0xFFFF0000u);
    dst.copyPixels(src, {-5, -5, 1, 1}, {0, 0});  // nothing to copy
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
}

// A 5 x 3 image at alpha 0x80 keeps its size and alpha through cairo's PNG. Non-PNG bytes, an
// empty span and the first half of a valid stream all give nullptr rather than throwing.
TEST(BitmapData, PngLoadsAndBadBytesGiveNull) {
    BitmapData b(5, 3, 0x80336699);
    auto bytes = pngOf(b);
    auto loaded = BitmapData::fromPng(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width(), 5);
    EXPECT_EQ(loaded->height(), 3);
    EXPECT_EQ(loaded->getPixel32(4, 2) >> 24, 0x80u);

    const std::vector<unsigned char> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_EQ(BitmapData::fromPng(garbage), nullptr);
    EXPECT_EQ(BitmapData::fromPng({}), nullptr);
    std::vector<unsigned char> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    EXPECT_EQ(BitmapData::fromPng(truncated), nullptr);
}

// The bound on what a picture decodes to, at a small size: whole PNGs of
// exactly the bound's pixels decode, and one pixel more is refused by its
// header, whatever its shape.
TEST(BitmapData, APngOfOnePixelOverTheBoundIsRefusedAndOneAtItDecodes) {
    // With a bound of 12, shapes whose product is at most 12 decode (4 x 3, 12 x 1, 1 x 1), while
    // 5 x 3 = 15, 2 x 7 = 14 and 4 x 4 = 16 are refused. The check is therefore on width times
    // height, not on either side alone.
    constexpr std::int64_t bound = 12;
    struct Case {
        int width;
        int height;
        bool decodes;
    };
    const Case cases[] = {{4, 3, true},   {12, 1, true}, {1, 12, true}, {3, 4, true},  {13, 1, false},
                          {1, 13, false}, {5, 3, false}, {2, 7, false}, {4, 4, false}, {1, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto bytes = pngOf(BitmapData(c.width, c.height, 0xFF336699));
        std::string problem;
        // The optional third argument receives the refusal reason and stays empty on success.
        const auto loaded = BitmapData::fromPng(bytes, bound, &problem);
        if (c.decodes) {
            ASSERT_NE(loaded, nullptr) << problem;
            EXPECT_EQ(loaded->width(), c.width);
            EXPECT_EQ(loaded->height(), c.height);
            EXPECT_EQ(loaded->getPixel32(c.width - 1, c.height - 1), 0xFF336699u);
            EXPECT_TRUE(problem.empty()) << problem;
        } else {
            EXPECT_EQ(loaded, nullptr);
            EXPECT_EQ(problem, "is refused unread: it declares " + std::to_string(c.width) + " x " +
                                   std::to_string(c.height) + " pixels, more than the 12 a picture may have");
            // The same file decodes under a bound that lets it through.
            EXPECT_NE(BitmapData::fromPng(bytes, c.width * c.height), nullptr);
        }
    }
}

// With the game's own bound: a file that stops after its header is refused
// for what the header declares when that is over the bound (it never reaches
// the decoder, which would call a file cut there unreadable), and goes on to
// the decoder when it is not. The shipped island map is 1200 x 8280.
TEST(BitmapData, TheGamesBoundIsJudgedOnTheHeaderAlone) {
    // Pins the game's bound and shows that 1321 x 13081 is exactly one pixel over it while 1200 x
    // 8280 fits under it.
    ASSERT_EQ(BitmapData::MAX_PNG_PIXELS, 17280000);
    ASSERT_EQ(std::int64_t{1321} * 13081, BitmapData::MAX_PNG_PIXELS + 1);
    ASSERT_LT(std::int64_t{1200} * 8280, BitmapData::MAX_PNG_PIXELS);
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        const char* problem;
    };
    // Two refusal messages exist: one for a product over the bound, one for a side over 32767.
    // 32768 x 1 is refused for its side alone, and 2147483647 squared, over both limits, gets the
    // side message. 1200 x 14400 equals the bound exactly and is not refused, so the bound is
    // inclusive.
    const Case cases[] = {
        {1321, 13081, "is refused unread: it declares 1321 x 13081 pixels, more than the 17280000 a picture may have"},
        {16000, 16000,
         "is refused unread: it declares 16000 x 16000 pixels, more than the 17280000 a picture may have"},
        {32768, 1, "is refused unread: it declares 32768 x 1 pixels, and a picture is at most 32767 pixels a side"},
        {1, 32768, "is refused unread: it declares 1 x 32768 pixels, and a picture is at most 32767 pixels a side"},
        {0x7FFFFFFF, 0x7FFFFFFF,
         "is refused unread: it declares 2147483647 x 2147483647 pixels, and a picture is at most 32767 pixels a "
         "side"},
        // At the bound, on to the decoder, which finds no rows.
        {1200, 14400, "is not a readable PNG file"},
        {1200, 8280, "is not a readable PNG file"},
        {32767, 1, "is not a readable PNG file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The header holds only the signature and IHDR, so its size can be read but the decoder
        // finds no image data.
        const std::string header = test_png::header(c.width, c.height);
        // pngSize parses the header alone and succeeds for every case here, including sizes
        // fromPng refuses.
        const auto size = BitmapData::pngSize(bytesOf(header));
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
        std::string problem;
        EXPECT_EQ(BitmapData::fromPng(bytesOf(header), BitmapData::MAX_PNG_PIXELS, &problem), nullptr);
        EXPECT_EQ(problem, c.problem);
    }
}

// A header that is missing or malformed is no readable PNG, and nothing is
// read from it.
TEST(BitmapData, APngWithoutAWellFormedHeaderIsUnreadable) {
    // An IHDR payload for 4 x 3 built by hand, so the cases can pair it with another chunk type or
    // cut it to 12 bytes.
    const std::string ihdrData =
        test_png::bigEndian(4) + test_png::bigEndian(3) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string whole = test_png::header(4, 3);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case breaks the header in a different way: length, chunk order, IHDR size, zero or
    // oversized dimensions, or the signature bytes. All get the same message and pngSize returns
    // nothing, so the pixel-bound message only appears once a header parses.
    const Case cases[] = {
        {"the signature alone", test_png::signature()},
        {"the header cut short", whole.substr(0, 20)},
        {"another chunk first", test_png::signature() + test_png::chunk("IDAT", ihdrData)},
        {"an IHDR of 12 bytes", test_png::signature() + test_png::chunk("IHDR", ihdrData.substr(0, 12))},
        {"no width", test_png::header(0, 3)},
        {"no height", test_png::header(4, 0)},
        {"a width over PNG's own limit", test_png::header(0x80000000U, 1)},
        {"a height over PNG's own limit", test_png::header(1, 0xFFFFFFFFU)},
        {"no signature", whole.substr(8)},
        {"a signature changed", std::string("\x89PNG\r\n\x1A\r", 8) + whole.substr(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(BitmapData::pngSize(bytesOf(c.bytes)).has_value());
        std::string problem;
        EXPECT_EQ(BitmapData::fromPng(bytesOf(c.bytes), BitmapData::MAX_PNG_PIXELS, &problem), nullptr);
        EXPECT_EQ(problem, "is not a readable PNG file");
    }
}

// version differs after a pixel write, so a saved value shows whether the pixels have changed
// since.
TEST(BitmapData, VersionChangesWithThePixels) {
    BitmapData b(1, 1);
    auto v = b.version();
    b.setPixel32(0, 0, 0xFFFFFFFF);
    EXPECT_NE(b.version(), v);
}

// A 2^20 x 2^20 request falls back to a 1 x 1 image whose pixel reads 0, instead of failing.
TEST(BitmapData, ImpossibleSizesGiveOnePixel) {
    BitmapData b(1 << 20, 1 << 20);
    EXPECT_EQ(b.width(), 1);
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
}

// NaN and huge values in source rectangles, destination points and transform rectangles each make
// the call do nothing, leaving the blank target at 0.
TEST(BitmapData, NonsenseRectanglesCopyNothing) {
    BitmapData src(2, 2, 0xFFFFFFFF);
    BitmapData dst(2, 2);
    const double nan = std::nan("");
    dst.copyPixels(src, {nan, 0, 2, 2}, {1e300, -1e300});
    dst.copyPixels(src, {-1e300, -1e300, 1e300, 1e300}, {nan, nan});
    dst.colorTransform({nan, nan, nan, nan}, platform::geom::ColorTransform::tint(0xFF0000, 1));
    EXPECT_EQ(dst.getPixel32(1, 1), 0u);
}
