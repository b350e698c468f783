// Checks the bundled font file: it is present, parses as a font, is the
// regular face of its family and covers every character the game's texts use,
// its licence travels with it, and text set in it needs no installed font.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The asset folder: QUILLORY_ASSETS, else the source tree's, else ./assets.
fs::path assetPath(const std::string& relative) {
    if (const char* assets = std::getenv("QUILLORY_ASSETS")) return fs::path(assets) / relative;
    if (const char* source = std::getenv("QUILLORY_SOURCE_DIR")) return fs::path(source) / "assets" / relative;
    return fs::path("assets") / relative;
}

const fs::path kFont = "fonts/Lato-Regular.ttf";

TEST(FontFile, IsPresentWithItsLicence) {
    EXPECT_TRUE(fs::is_regular_file(assetPath(kFont.string())));
    EXPECT_TRUE(fs::is_regular_file(assetPath("fonts/Lato-OFL.txt")));
}

TEST(FontFile, ParsesAsTheRegularFaceAndCoversTheGameTexts) {
    const fs::path path = assetPath(kFont.string());
    int faces = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &faces);
    ASSERT_NE(pattern, nullptr) << path << " does not parse as a font";
    EXPECT_EQ(faces, 1);

    FcChar8* family = nullptr;
    ASSERT_EQ(FcPatternGetString(pattern, FC_FAMILY, 0, &family), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(family), "Lato");
    int weight = 0;
    ASSERT_EQ(FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight), FcResultMatch);
    EXPECT_EQ(weight, FC_WEIGHT_REGULAR);
    int slant = -1;
    ASSERT_EQ(FcPatternGetInteger(pattern, FC_SLANT, 0, &slant), FcResultMatch);
    EXPECT_EQ(slant, FC_SLANT_ROMAN);

    FcCharSet* characters = nullptr;
    ASSERT_EQ(FcPatternGetCharSet(pattern, FC_CHARSET, 0, &characters), FcResultMatch);
    // Printable ASCII, plus the typographic marks texts may carry.
    for (FcChar32 c = 0x20; c < 0x7F; ++c) {
        EXPECT_TRUE(FcCharSetHasChar(characters, c)) << "missing U+" << std::hex << c;
    }
    for (FcChar32 c : {0x00D7u, 0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u}) {
        EXPECT_TRUE(FcCharSetHasChar(characters, c)) << "missing U+" << std::hex << c;
    }
    FcPatternDestroy(pattern);
}

TEST(FontFile, SetsTextAloneAsAnApplicationFont) {
    // A font configuration holding nothing but the bundled file, the way the
    // game registers it: text must come out in it with every glyph present.
    const fs::path path = assetPath(kFont.string());
    FcConfig* config = FcConfigCreate();
    ASSERT_TRUE(FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) << path;
    PangoFontMap* fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    ASSERT_NE(fontMap, nullptr);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    PangoContext* context = pango_font_map_create_context(fontMap);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string("Lato 16");
    pango_layout_set_font_description(layout, description);
    const std::string text = "Quillory \u2013 \u201CCured!\u201D 0123456789 (+1)";
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));

    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    EXPECT_GT(width, 100);
    EXPECT_GT(height, 10);

    PangoFont* font = pango_font_map_load_font(fontMap, context, description);
    ASSERT_NE(font, nullptr);
    PangoFontDescription* used = pango_font_describe(font);
    EXPECT_STREQ(pango_font_description_get_family(used), "Lato");
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcChar8* file = nullptr;
    ASSERT_EQ(FcPatternGetString(pattern, FC_FILE, 0, &file), FcResultMatch);
    EXPECT_EQ(fs::path(reinterpret_cast<const char*>(file)), path);

    pango_font_description_free(used);
    g_object_unref(font);
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(fontMap);
    FcConfigDestroy(config);
}

}  // namespace
