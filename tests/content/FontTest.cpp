// Checks the bundled font file: it is present, parses as a font, is the
// regular face of its family and covers every character the game's texts use,
// and its licence travels with it.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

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

}  // namespace
