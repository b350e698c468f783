/*
 * Checks that LevelLaunch::read loads a level through an asset library rooted at the test data
 * directory. It also checks that read refuses malformed paths, absent files and files that fail to
 * parse, reporting each through its error string.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "velmora/gui/scenes/LevelLaunch.hpp"

namespace {

using velmora::gui::scenes::LevelLaunch;

// The library is a function-local static, so it is built once on first call and later changes to
// QUILLORY_SOURCE_DIR are ignored. When the variable is unset it roots at ".", so the tests then
// only find their data when run from the source root.
platform::assets::AssetLibrary& testAssets() {
    const char* root = std::getenv("QUILLORY_SOURCE_DIR");
    static platform::assets::AssetLibrary library(std::string(root ? root : ".") + "/tests/data");
    return library;
}

TEST(LevelLaunch, ReadsACheckedLevelThroughTheAssetLibrary) {
    std::string error;
    const auto file = LevelLaunch::read("levels/tut/tutorial_a.xml", error, testAssets());
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->tutorialMessages.size(), 2u);
    EXPECT_EQ(*file->description(), "Build a ward for the red patients.");
}

TEST(LevelLaunch, RefusesBadPathsMissingFilesAndBrokenFiles) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"levels/../levels/tut/tutorial_a.xml", "\"levels/../levels/tut/tutorial_a.xml\" is no level path"},
        {"levels\\tut\\tutorial_a.xml", "is no level path"},
        {"/etc/passwd", "is no level path"},
        {"levels/none/level_1.xml", "levels/none/level_1.xml: the level file is missing"},
        {"levels/broken/unknown_colour.xml", "levels/broken/unknown_colour.xml: line 3: <ward>: Invalid constructor"},
    };
    // Each case only checks that the error contains the expected text, so the full message may
    // carry more around it.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(LevelLaunch::read(c.path, error, testAssets())) << c.path;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    }
}

}  // namespace
