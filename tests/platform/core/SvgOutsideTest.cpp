// Art that refers outside itself: the renderer fetches whatever an href or a
// url(...) names, data: URLs included, and decodes a picture whole whatever
// its header declares. The copy of the art the renderer gets holds only the
// art's own parts and PNG pictures within the pictures' bound.
#include <cairo.h>
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PngHeader.hpp"
#include "TestData.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/svg/SvgDocument.hpp"

using platform::svg::SvgDocument;

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Encodes as standard base64 with = padding: each three bytes give four letters. A tail of one or
// two bytes gives two or three letters, padded to four, so 4 bytes give 8 letters ending in ==.
std::string base64(const std::string& bytes) {
    static const char* const LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // The condition i + 2 < size covers only whole groups of three and leaves any shorter tail to
    // the branch below.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v =
            (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += LETTERS[(v >> s) & 63];
    }
    if (i < bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= (unsigned char)bytes[i + 1] << 8;
        out += LETTERS[(v >> 18) & 63];
        out += LETTERS[(v >> 12) & 63];
        // With two tail bytes, the third letter carries the second byte's low bits; with one tail
        // byte, that place is padding.
        out += i + 1 < bytes.size() ? LETTERS[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A real PNG of one colour, as cairo writes it.
std::string solidPng(int width, int height, double r, double g, double b) {
    // Paints the whole ARGB32 surface in one colour, then streams cairo's PNG output into bytes
    // through the callback, whose closure is that string.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface.get(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

// What librsvg draws of `xml` at `width` x `height`; null when it cannot.
Surface draw(const std::string& xml, int width, int height) {
    // Stays null when librsvg cannot read the text. Otherwise the document is scaled into a width
    // x height viewport on a new image surface, which starts fully transparent.
    Surface out(nullptr, &cairo_surface_destroy);
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(xml.data()), xml.size(), nullptr);
    if (!handle) return out;
    out.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* cr = cairo_create(out.get());
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_destroy(cr);
    g_object_unref(handle);
    // The flush makes sure that reading the pixel buffer directly afterwards sees what cairo drew.
    cairo_surface_flush(out.get());
    return out;
}

bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
    const int h = cairo_image_surface_get_height(a);
    const int stride = cairo_image_surface_get_stride(a);
    // Compares height and stride, then every byte of both buffers, row padding included.
    return h == cairo_image_surface_get_height(b) && stride == cairo_image_surface_get_stride(b) &&
           std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), std::size_t(h * stride)) == 0;
}

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    // Reads one ARGB32 pixel as a native 32-bit word with alpha in the top byte. So 0xFFFF0000
    // below is opaque red, and 0 is fully transparent.
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// rootAttributes go straight into the root tag, so a non-empty value must begin with a space.
std::string svg(const std::string& inside, const std::string& rootAttributes = "") {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20")" +
           rootAttributes + ">" + inside + "</svg>";
}

// Every piece of the game's art draws from the renderer's copy exactly as
// from its file, and nothing of it is left out.
TEST(SvgOutside, TheShippedArtDrawsTheSameFromTheRenderersCopy) {
    const char* source = std::getenv("QUILLORY_SOURCE_DIR");
    // Without the variable, the art folder is looked for relative to the current directory.
    const auto folder = std::filesystem::path(source ? source : ".") / "assets" / "gfx";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".svg") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = test_data::readFile(entry.path().string());
        const auto doc = SvgDocument::parse(text);
        ASSERT_NE(doc, nullptr);
        // The streamed message is built only on failure, when leftOut is non-empty, so front()
        // never runs on an empty list.
        EXPECT_TRUE(doc->leftOut().empty()) << doc->leftOut().front();
        // Each side is the natural size rounded up, with at least 1 pixel; for example, a width of
        // 63.2 gives 64.
        const int w = std::max(1, int(std::ceil(doc->width())));
        const int h = std::max(1, int(std::ceil(doc->height())));
        const auto fromFile = draw(text, w, h);
        const auto fromCopy = draw(doc->toXml(), w, h);
        ASSERT_TRUE(fromFile && fromCopy);
        // Identical pixels from the file's text and from toXml show that the copy keeps everything
        // that draws.
        EXPECT_TRUE(samePixels(fromFile.get(), fromCopy.get()));
        ++seen;
    }
    // Guards against a wrong folder, where the loop would see no files and every check above would
    // pass without running.
    EXPECT_GT(seen, 50) << "the art is found in " << folder;
}

TEST(SvgOutside, WhatRefersOutsideTheArtIsLeftOutOfTheRenderersCopy) {
    using platform::display::BitmapData;
    const std::string small = base64(solidPng(4, 4, 1, 0, 0));
    // huge and the two bound cases are PNG headers made by test_png::header with the given sizes;
    // small is a real 4 x 4 red picture.
    const std::string huge = base64(test_png::header(16000, 16000));
    const std::string atBound = base64(test_png::header(1200, 14400));    // 17 280 000 pixels, the bound
    const std::string pastBound = base64(test_png::header(1321, 13081));  // one more
    ASSERT_EQ(std::int64_t{1200} * 14400, BitmapData::MAX_PNG_PIXELS);
    // These asserts tie the two bound cases to BitmapData::MAX_PNG_PIXELS, so they fail at once if
    // the bound and the cases drift apart.
    ASSERT_EQ(std::int64_t{1321} * 13081, BitmapData::MAX_PNG_PIXELS + 1);
    // A whole SVG document, base64-encoded, whose image holds the huge PNG; it serves the cases
    // that reach into another document.
    const std::string inner =
        base64(svg(R"(<image id="p" width="20" height="20" href="data:image/png;base64,)" + huge + R"("/>)"));
    struct Case {
        const char* name;
        std::string art;
        // Words of the one note on what was left out; empty: nothing is.
        std::string said;
    };
    // Each refused case spells its reference a different way: plain and prefixed href, a leading
    // space with capital DATA, percent-encoding, a filter, url() in attributes, styles and sheets,
    // CSS escapes, and @import. The last two cases keep references to the art's own ids, written
    // with spaces and quotes, and a link.
    const Case cases[] = {
        {"a PNG declaring 16000 x 16000",
         svg(R"(<image width="20" height="20" href="data:image/png;base64,)" + huge + R"("/>)"),
         "declares 16000 x 16000 pixels"},
        {"the same through xlink:href",
         svg(R"(<image width="20" height="20" xlink:href="data:image/png;base64,)" + huge + R"("/>)"),
         "declares 16000 x 16000 pixels"},
        {"the same through a prefix of the art's own",
         svg(R"(<image xmlns:l="http://www.w3.org/1999/xlink" l:href=" DATA:image/png;base64,)" + huge + R"("/>)"),
         "declares 16000 x 16000 pixels"},
        {"percent-encoded",
         svg(R"(<image href="data:image/png,%89PNG%0D%0A%1A%0A%00%00%00%0DIHDR%00%00%3E%80%00%00%3E%80"/>)"),
         "declares 16000 x 16000 pixels"},
        {"in a filter", svg(R"(<filter id="f"><feImage href="data:image/png;base64,)" + huge + R"("/></filter>)"),
         "declares 16000 x 16000 pixels"},
        {"one pixel past the bound", svg(R"(<image href="data:image/png;base64,)" + pastBound + R"("/>)"),
         "more than the 17280000"},
        {"at the bound", svg(R"(<image href="data:image/png;base64,)" + atBound + R"("/>)"), ""},
        {"a small PNG", svg(R"(<image width="4" height="4" href="data:image/png;base64,)" + small + R"("/>)"), ""},
        {"a picture that is no PNG", svg(R"(<image href="data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ=="/>)"),
         "is not a readable PNG file"},
        {"a file beside the art", svg(R"(<image href="huge.png"/>)"), "refers outside the art"},
        {"a document used from data", svg(R"(<use href="data:image/svg+xml;base64,)" + inner + R"(#p"/>)"),
         "refers outside the art"},
        {"a paint from another document",
         svg(R"~(<rect width="20" height="20" fill="url(data:image/svg+xml;base64,)~" + inner + R"~(#p)"/>)~"),
         "refers outside the art"},
        {"a paint from another document, in a style",
         svg(R"~(<rect width="20" height="20" style="fill: URL( 'data:image/svg+xml;base64,)~" + inner +
             R"~(#p' )"/>)~"),
         "refers outside the art"},
        {"a reference spelt with escapes", svg(R"~(<rect width="20" height="20" style="fill:u\72l(d\61ta:x#p)"/>)~"),
         "an escape"},
        {"a style sheet that imports", svg(R"(<style>@import "data:text/css,rect{fill:red}";</style>)"), "imports"},
        {"a style sheet with a reference", svg(R"(<style>rect { fill: url(other.svg#p) }</style>)"),
         "refers outside the art"},
        {"the art's own parts",
         svg(R"~(<defs><linearGradient id="g"><stop offset="0" stop-color="red"/></linearGradient>)~"
             R"~(<path id="p" d="M0 0H4V4z"/></defs>)~"
             R"~(<rect width="20" height="20" fill="url(#g)" style="stroke:url( '#g' )"/>)~"
             R"~(<use href="#p"/><use xlink:href=" #p"/>)~"),
         ""},
        {"a link, never followed when drawing",
         svg(R"(<a href="https://example.org/"><rect width="20" height="20"/></a>)"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = SvgDocument::parse(c.art);
        ASSERT_NE(doc, nullptr);
        // A case the art keeps whole must leave no note at all.
        if (c.said.empty()) {
            EXPECT_TRUE(doc->leftOut().empty()) << doc->leftOut().front();
            continue;
        }
        // Each refused case must give exactly one note, so a reference is never reported twice.
        ASSERT_EQ(doc->leftOut().size(), 1u);
        EXPECT_NE(doc->leftOut()[0].find(c.said), std::string::npos) << doc->leftOut()[0];
        // The refused reference is gone from the copy: it holds no base64 payload and no
        // percent-encoded picture text.
        EXPECT_EQ(doc->toXml().find(";base64,"), std::string::npos) << "nothing of it reaches the renderer";
        EXPECT_EQ(doc->toXml().find("%89PNG"), std::string::npos);
        // The short limit shows that the payload itself is not echoed into the note.
        EXPECT_LT(doc->leftOut()[0].size(), 200u) << "said briefly";
    }

    // What is kept is drawn: the small picture shows.
    const auto doc =
        SvgDocument::parse(svg(R"(<image width="4" height="4" href="data:image/png;base64,)" + small + R"("/>)"));
    // Pixel (2, 2) lies inside the 4 x 4 picture at the origin, and (10, 10) lies outside it.
    const auto drawn = draw(doc->toXml(), 20, 20);
    EXPECT_EQ(pixel(drawn.get(), 2, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(drawn.get(), 10, 10), 0u);
}

// What the file declares beyond its tree never reaches the renderer: an
// entity that stands for a picture, a style sheet named in a processing
// instruction. The renderer's own parser would read them; no check would.
TEST(SvgOutside, TheRendererGetsTheTreeAsReadNotTheFilesText) {
    const std::string huge = base64(test_png::header(16000, 16000));
    // Two ways in besides the tree: a style sheet named in a processing instruction that would
    // paint rects red, and an entity whose text is an image of the huge PNG.
    const std::string art =
        R"(<?xml version="1.0"?><?xml-stylesheet type="text/css" href="data:text/css,rect%7Bfill:red%7D"?>)"
        R"(<!DOCTYPE svg [<!ENTITY picture "<image width='20' height='20' href='data:image/png;base64,)" +
        huge + R"('/>">]>)" + svg(R"(<rect width="20" height="20" fill="blue"/>&picture;)");
    const auto doc = SvgDocument::parse(art);
    ASSERT_NE(doc, nullptr);
    // None of the declarations, their data or the entity's image appear in toXml.
    for (const char* gone : {"DOCTYPE", "ENTITY", "xml-stylesheet", "data:", "<image"})
        EXPECT_EQ(doc->toXml().find(gone), std::string::npos) << gone << " in " << doc->toXml();
    const auto drawn = draw(doc->toXml(), 20, 20);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(pixel(drawn.get(), 10, 10), 0xFF0000FFu) << "blue: no style sheet from outside";
}

// Art whose root refers outside is no art of ours: refused whole, drawn as
// nothing by its owner.
TEST(SvgOutside, ARootThatRefersOutsideIsRefused) {
    std::string error;
    // The reference sits in the root's own style, so the whole document is refused; it is not one
    // part left out.
    EXPECT_EQ(SvgDocument::parse(svg("", R"~( style="fill:url(data:image/svg+xml,x#p)")~"), &error), nullptr);
    EXPECT_NE(error.find("refers outside the art"), std::string::npos) << error;
}

}  // namespace
