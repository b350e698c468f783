#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/services/ServicesFixtures.hpp"

using platform::assets::AssetLibrary;
using quillory_test::servicesData;

namespace {

// A scratch asset folder a test may change under the library's feet.
struct ScratchAssets {
    ScratchAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillory-assets-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root / "levels");
        std::ofstream(root / "levels" / "one.xml") << "<level/>";
    }
    ~ScratchAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

}  // namespace

TEST(AssetLibrary, PathsThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* path;
        bool safe;
    };
    const Case cases[] = {
        {"levels/one.xml", true}, {"gfx/a/b.svg", true},          {"./levels/one.xml", true}, {"..", false},
        {"../secret", false},     {"levels/../../secret", false}, {"/etc/passwd", false},     {"", false},
        {"levels/..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AssetLibrary::isSafePath(c.path), c.safe) << c.path;

    AssetLibrary library(servicesData());
    testing::internal::CaptureStderr();
    EXPECT_EQ(library.bytes("../services/levels/sample.xml"), nullptr);
    EXPECT_EQ(library.bytes("/etc/hostname"), nullptr);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("\"../services/levels/sample.xml\" refused"), std::string::npos) << message;
    EXPECT_NE(message.find("\"/etc/hostname\" refused"), std::string::npos) << message;
}

TEST(AssetLibrary, EachFileIsReadOnceAndSharedAfterwards) {
    ScratchAssets scratch;
    AssetLibrary library(scratch.root);
    const auto first = library.bytes("levels/one.xml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, "<level/>");
    std::filesystem::remove(scratch.root / "levels" / "one.xml");
    EXPECT_EQ(library.bytes("levels/one.xml"), first) << "the second read comes from memory";
    EXPECT_EQ(library.text("levels/one.xml"), "<level/>");
}

TEST(AssetLibrary, MissingFileGivesOneMessageAndAnEmptyResult) {
    AssetLibrary library(servicesData());
    testing::internal::CaptureStderr();
    EXPECT_EQ(library.bytes("levels/missing.xml"), nullptr);
    EXPECT_EQ(library.text("levels/missing.xml"), "");
    EXPECT_TRUE(library.fontFile("fonts/missing.ttf").empty());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("\"levels/missing.xml\""), std::string::npos) << message;
    EXPECT_NE(message.find(servicesData().string()), std::string::npos) << message;
    EXPECT_NE(message.find("\"fonts/missing.ttf\""), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;
}

TEST(AssetLibrary, FontsAreHandedOverByPath) {
    AssetLibrary library(servicesData());
    EXPECT_EQ(library.fontFile("fonts/stand-in.ttf"), servicesData() / "fonts" / "stand-in.ttf");
    EXPECT_TRUE(library.exists("levels/sample.xml"));
    EXPECT_FALSE(library.exists("levels"));
}

TEST(AssetLibrary, RootComesFromTheSettingThenTheBuildTree) {
    const char* old = std::getenv("QUILLORY_ASSETS");
    const std::string saved = old ? old : "";
    ::setenv("QUILLORY_ASSETS", "/somewhere/assets", 1);
    EXPECT_EQ(AssetLibrary::findRoot(), std::filesystem::path("/somewhere/assets"));
    ::unsetenv("QUILLORY_ASSETS");
    // The test program runs from its build tree, whose source tree has assets/.
    const char* source = std::getenv("QUILLORY_SOURCE_DIR");
    if (source) {
        EXPECT_EQ(AssetLibrary::findRoot(), std::filesystem::path(source) / "assets");
    }
    if (old) ::setenv("QUILLORY_ASSETS", saved.c_str(), 1);
}

TEST(AssetLibrary, ImagesDecodeOnceAndBadOnesDrawNothing) {
    AssetLibrary library(servicesData());
    const auto dot = library.bitmapData("gfx/dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->width(), 3);
    EXPECT_EQ(dot->height(), 2);
    EXPECT_EQ(library.bitmapData("gfx/dot.png"), dot);
    testing::internal::CaptureStderr();
    EXPECT_EQ(library.bitmapData("gfx/broken.png"), nullptr);
    EXPECT_EQ(library.bitmapData("gfx/absent.png"), nullptr);
    EXPECT_EQ(library.bitmapData("gfx/broken.png"), nullptr);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("broken.png"), std::string::npos) << message;
    EXPECT_NE(message.find("gfx/absent.png"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;
}
